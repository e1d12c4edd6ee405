# Qt's strict string macros for one target's own sources. No text converts
# between 8-bit strings and QString or QUrl on its own, so each text says its
# encoding where it is written (u"..."_s, QLatin1StringView, cp932::decode),
# and CP932 bytes cannot pass for UTF-8 or Latin-1 unnoticed. PRIVATE: the
# headers a target shares build either way, and its users choose for themselves.
function(ozmel_strict_strings target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_USE_QSTRINGBUILDER
    )
endfunction()
