#include "closewrite.h"

#include "inifile.h"
#include "settingsplace.h"

void WriteAtClose(const QString& iniFileName, const ColorSettings& settings,
                  const RecentColors& recentRead, const RecentColors& recent,
                  regularfile::LockWait wait)
{
    IniFile(iniFileName, SettingsSeedOf(iniFileName))
        .WriteFromCurrent(
            [&](const IniFile& current) {
                const RecentColors merged =
                    MergedRecentColors(recentRead, recent, RecentColorsIn(current));
                return std::vector<IniSection>{SettingsAtClose(settings),
                                               RecentColorsSection(merged)};
            },
            wait);
}

CloseWrite::Step CloseWrite::Attempted(Result result, qint64 nowMs)
{
    if (result == Result::Busy) {
        if (m_waitingSince < 0)
            m_waitingSince = nowMs;
        if (nowMs - m_waitingSince <= m_lockWaitMs)
            return Step::RetrySoon;
        result = Result::Refused;
    }
    m_waitingSince = -1;
    if (result == Result::Written)
        return Step::Close;
    return ++m_refusals == 1 ? Step::ShowError : Step::AskWayOut;
}

CloseWrite::Step CloseWrite::Answered(Answer answer)
{
    switch (answer) {
    case Answer::Retry:
        return Step::WriteAgain;
    case Answer::QuitWithoutSaving:
        return Step::Close;
    case Answer::Cancel:
        break;
    }
    return Step::Stay;
}
