#include "commandline.h"

#include "codetext.h"
#include "cp932.h"

#include <QStringBuilder>
#include <array>

#ifndef OZMEL_VERSION
#error "OZMEL_VERSION comes from the project's version"
#endif

namespace {

// Qt's options: those that take the next argument, those that stand alone, and
// those that carry their value after "=".
constexpr std::array kQtValueOptions = {
    u"display",
    u"geometry",
    u"name",
    u"platform",
    u"platformpluginpath",
    u"plugin",
    u"platformtheme",
    u"qwindowgeometry",
    u"qwindowicon",
    u"qwindowtitle",
    u"session",
    u"style",
    u"stylesheet",
    u"title",
    u"visual",
};
constexpr std::array kQtFlagOptions = {
    u"reverse", u"widgetcount", u"nograb", u"dograb", u"sync", u"testability",
};
constexpr std::array kQtAssignedOptions = {
    u"style", u"stylesheet", u"qmljsdebugger", u"dialogs", u"fontengine",
};

template <std::size_t N> bool Listed(const std::array<const char16_t*, N>& names, QStringView name)
{
    for (const char16_t* n : names) {
        if (name == QStringView(n))
            return true;
    }
    return false;
}

// The number of arguments a Qt option uses up, itself included; none when arg is
// not one of Qt's.
std::optional<int> QtOptionLength(QStringView arg)
{
    if (!arg.startsWith(u'-') || arg.size() < 2)
        return std::nullopt;
    QStringView name = arg.mid(arg.startsWith(u"--") ? 2 : 1);
    if (const qsizetype equals = name.indexOf(u'='); equals > 0)
        return Listed(kQtAssignedOptions, name.left(equals)) ? std::optional(1) : std::nullopt;
    if (Listed(kQtValueOptions, name))
        return 2;
    if (Listed(kQtFlagOptions, name))
        return 1;
    return std::nullopt;
}

enum class Option
{
    Pick,
    Format,
    Help,
    Version,
};

struct LongOption
{
    const char16_t* name;
    Option option;
    bool takesValue;
};

constexpr LongOption kOptions[] = {
    {u"pick", Option::Pick, false},
    {u"format", Option::Format, true},
    {u"help", Option::Help, false},
    {u"version", Option::Version, false},
};

// The option a name names in full or as its only prefix.
const LongOption* FindOption(QStringView name, bool& ambiguous)
{
    ambiguous = false;
    const LongOption* found = nullptr;
    for (const LongOption& o : kOptions) {
        const QStringView full(o.name);
        if (name == full)
            return &o;
        if (full.startsWith(name)) {
            ambiguous = found != nullptr;
            found = &o;
        }
    }
    return ambiguous ? nullptr : found;
}

CommandLine Wrong(const QString& error)
{
    CommandLine c;
    c.action = CommandLine::Action::Wrong;
    c.error = error;
    return c;
}

QString Quoted(QStringView text)
{
    return u'\'' % text % u'\'';
}

std::optional<OneOffFormat> FormatNamed(const QString& value, QString& error)
{
    OneOffFormat format;
    if (const std::optional<CssForm> css = CssFormNamed(value)) {
        format.css = css;
        return format;
    }
    constexpr QStringView kDirect = u"direct:";
    if (value.startsWith(kDirect)) {
        const std::optional<QByteArray> bytes =
            cp932::encode(QStringView(value).mid(kDirect.size()));
        if (!bytes) {
            error = u"the text of " % Quoted(value) % u" has characters outside CP932";
            return std::nullopt;
        }
        format.direct = *bytes;
        return format;
    }
    error = u"invalid argument " % Quoted(value) %
            u" for '--format' (valid: hex, rgb, hsl, oklch, direct:TEXT)";
    return std::nullopt;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    bool pick = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == u"--") {
            if (i + 1 < arguments.size())
                return Wrong(u"extra operand " % Quoted(arguments[i + 1]));
            break;
        }
        if (const std::optional<int> qt = QtOptionLength(arg)) {
            i += *qt - 1;
            continue;
        }
        if (!arg.startsWith(u"--")) {
            if (arg.startsWith(u'-') && arg.size() > 1)
                return Wrong(u"unrecognized option " % Quoted(arg));
            return Wrong(u"extra operand " % Quoted(arg));
        }
        const QStringView body = QStringView(arg).mid(2);
        const qsizetype equals = body.indexOf(u'=');
        const QStringView name = equals < 0 ? body : body.left(equals);
        bool ambiguous = false;
        const LongOption* option = FindOption(name, ambiguous);
        if (!option) {
            const QString given = Quoted(QString(u"--" % name));
            return Wrong(ambiguous ? QString(u"option " % given % u" is ambiguous")
                                   : QString(u"unrecognized option " % given));
        }
        const QString fullName = u"--" % QStringView(option->name);
        std::optional<QString> value;
        if (equals >= 0)
            value = body.mid(equals + 1).toString();
        if (!option->takesValue && value)
            return Wrong(u"option " % Quoted(fullName) % u" doesn't allow an argument");
        if (option->takesValue && !value) {
            if (i + 1 >= arguments.size())
                return Wrong(u"option " % Quoted(fullName) % u" requires an argument");
            value = arguments[++i];
        }
        switch (option->option) {
        case Option::Help:
            result.action = CommandLine::Action::Help;
            return result;
        case Option::Version:
            result.action = CommandLine::Action::Version;
            return result;
        case Option::Pick:
            pick = true;
            break;
        case Option::Format: {
            QString error;
            result.format = FormatNamed(*value, error);
            if (!result.format)
                return Wrong(error);
            break;
        }
        }
    }
    if (result.format && !pick)
        return Wrong(QStringLiteral("option '--format' needs '--pick'"));
    result.action = pick ? CommandLine::Action::Pick : CommandLine::Action::Board;
    return result;
}

QString PickText(const ColorSettings& settings, const std::optional<OneOffFormat>& format,
                 Rgb color)
{
    if (format && format->css)
        return CssFormText(*format->css, color);
    ColorSettings s = settings;
    if (format) {
        s.UseDirect = true;
        s.Direct = format->direct;
    }
    return FormatCodeText(s, PrefixTextFor(s.Prefix, s.UserPrefix), color).CopyText;
}

namespace {

constexpr char16_t kUsageEn[] = u"Usage: ozmel [--pick [--format=FORMAT]] [--help] [--version]\n";
constexpr char16_t kUsageJa[] = u"使い方: ozmel [--pick [--format=形式]] [--help] [--version]\n";

} // namespace

QString HelpText(bool english, const QString& settingsFile)
{
    const QString place = settingsFile.isEmpty() ? (english ? QStringLiteral("(none found)")
                                                            : QStringLiteral("（見つかりません）"))
                                                 : settingsFile;
    if (english) {
        return QStringView(kUsageEn) %
               u"Show a sample text in a text colour on a background colour, set either\n"
               u"colour by sliders or typed values, pick colours from the screen and copy\n"
               u"them as colour codes. Without options the board opens.\n"
               u"\n"
               u"      --pick           pick a colour from the screen at once, without the\n"
               u"                         board: print its code as the copy button gives it,\n"
               u"                         copy it to the clipboard and add it to the recent\n"
               u"                         colours\n"
               u"      --format=FORMAT  with --pick, print the colour in FORMAT instead:\n"
               u"                         hex, rgb, hsl, oklch (as CSS writes them), or\n"
               u"                         direct:TEXT (TEXT as the direct format)\n"
               u"      --help           display this help and exit\n"
               u"      --version        output version information and exit\n"
               u"\n"
               u"Qt's own options (-display, -platform, ...) are ignored; the environment\n"
               u"(DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) chooses the display.\n"
               u"\n"
               u"Settings file: " %
               place %
               u"\n"
               u"\n"
               u"Exit status:\n"
               u" 0  if OK,\n"
               u" 1  if a pick ended without a colour (Esc, right-click, no screen image),\n"
               u" 2  if the command line was wrong.\n";
    }
    return QStringView(kUsageJa) %
           u"背景色の上に文字色で見本を表示し、どちらの色もスライダーか数値で設定し、\n"
           u"画面から色を拾い、カラーコードとしてコピーします。オプションがなければ\n"
           u"ボードを開きます。\n"
           u"\n"
           u"      --pick           ボードを開かずにすぐ画面から色を拾い、コピーボタンと\n"
           u"                         同じカラーコードを表示してクリップボードにコピーし、\n"
           u"                         最近使った色に加えます\n"
           u"      --format=形式    --pick で、代わりにこの形式で表示します: hex, rgb,\n"
           u"                         hsl, oklch（CSS の書き方）、または direct:TEXT\n"
           u"                         （TEXT を直接書式として）\n"
           u"      --help           このヘルプを表示して終了します\n"
           u"      --version        バージョン情報を表示して終了します\n"
           u"\n"
           u"Qt 自身のオプション（-display, -platform など）は無視します。表示先は環境変数\n"
           u"（DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM）で決まります。\n"
           u"\n"
           u"設定ファイル: " %
           place %
           u"\n"
           u"\n"
           u"終了ステータス:\n"
           u" 0  正常\n"
           u" 1  色を拾わずに終わった（Esc、右クリック、画面の画像が取れない）\n"
           u" 2  コマンドラインが正しくない\n";
}

QString VersionText(bool english)
{
    const QString line = QStringLiteral("ozmel " OZMEL_VERSION "\n"
                                        "Copyright 2026 the Ozmel developers\n"
                                        "License MIT <https://opensource.org/licenses/MIT>\n");
    if (english) {
        return line % u"This is free software: you are free to change and redistribute it.\n"
                      u"There is NO WARRANTY, to the extent permitted by law.\n";
    }
    return line % u"これはフリーソフトウェアです。変更も再配布も自由です。\n"
                  u"法律が許す限り、いかなる保証もありません。\n";
}

QString WrongCommandLineText(bool english, const QString& error)
{
    return u"ozmel: " % error % u'\n' % QStringView(english ? kUsageEn : kUsageJa) %
           (english ? QStringView(u"Try 'ozmel --help' for more information.\n")
                    : QStringView(u"詳しくは 'ozmel --help' を実行してください。\n"));
}
