#pragma once

#include "cp932.h"
#include "settings.h"

#include <QStringList>

// Options as "key=value" pairs over the defaults, so each table row names only
// what it changes.
inline ColorSettings withOptions(const QStringList& options)
{
    ColorSettings s;
    for (const QString& option : options) {
        const QString key = option.section(QLatin1Char('='), 0, 0);
        const QString value = option.section(QLatin1Char('='), 1);
        const int n = value.toInt();
        if (key == u"RGB")
            s.RGB = n;
        else if (key == u"Caps")
            s.Caps = n;
        else if (key == u"OutSize")
            s.OutSize = n;
        else if (key == u"Prefix")
            s.Prefix = n;
        else if (key == u"UserPrefix")
            s.UserPrefix = *cp932::encode(value);
        else if (key == u"Quote")
            s.Quote = n;
        else if (key == u"Mode")
            s.Mode = n;
        else if (key == u"Padding")
            s.Padding = n;
        else if (key == u"UseDirect")
            s.UseDirect = n;
        else if (key == u"Direct")
            s.Direct = *cp932::encode(value);
        else
            qFatal("unknown option %s", qPrintable(key));
    }
    return s;
}
