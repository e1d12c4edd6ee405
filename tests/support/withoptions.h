#pragma once

#include "cp932.h"
#include "settings.h"

#include <QStringList>
#include <algorithm>
#include <variant>

// Options as "key=value" pairs over the defaults, so each table row names only
// what it changes. The keys are the settings file's, found in its one key table;
// texts are given as the file holds them, in CP932.
inline ColorSettings withOptions(const QStringList& options)
{
    ColorSettings s;
    for (const QString& option : options) {
        const QByteArray key = option.section(QLatin1Char('='), 0, 0).toLatin1();
        const QString value = option.section(QLatin1Char('='), 1);
        const auto* found = std::find_if(std::begin(kSettingKeys), std::end(kSettingKeys),
                                         [&](const SettingKey& k) { return key == k.name; });
        if (found == std::end(kSettingKeys))
            qFatal("unknown option %s", key.constData());
        std::visit(
            [&](auto field) {
                using Value = std::remove_reference_t<decltype(s.*field)>;
                if constexpr (std::is_same_v<Value, QByteArray>)
                    s.*field = *cp932::encode(value);
                else
                    s.*field = Value(value.toInt());
            },
            found->field);
    }
    return s;
}
