#!/bin/sh
# The strip command of the package build: also drops the compilers' notes,
# which an installed program never reads.
exec strip --remove-section=.comment --remove-section=.note "$@"
