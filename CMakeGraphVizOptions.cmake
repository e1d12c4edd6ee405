# What `cmake --graphviz=deps.dot` draws: the program's own targets and their
# links, without the tests, the benchmarks and the libraries outside the tree.
set(GRAPHVIZ_GRAPH_NAME "ozmel")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^tst_" "^ozmel_bench" "^ozmel_xbench$" "^ozmel_barewindow$"
    "^ozmel_settingswriter$" "^ozmel_artgen$" "^ozmel_pixelsfile$" "_resources_[0-9]+$")
