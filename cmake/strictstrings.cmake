# Qt's strict string macros for every target of the tree: no text converts
# between 8-bit strings and QString or QUrl on its own, so each text says its
# encoding where it is written (u"..."_s, QLatin1StringView, QString::fromUtf8,
# cp932::decode), and CP932 bytes cannot pass for UTF-8 or Latin-1 unnoticed.
# Set on the directory before the first target, so a new library, test,
# benchmark or fuzz target gets them without asking.
add_compile_definitions(
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
)
