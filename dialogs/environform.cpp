#include "environform.h"

#include "codetext.h"
#include "cp932.h"
#include "cp932lineedit.h"
#include "directformat.h"
#include "fonts.h"
#include "radiogroup.h"
#include "titlebarbuttons.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <variant>

namespace {

// The usage box shows whole lines only: the room under the last whole line is
// kept out of the view, where half a line would read as text cut off.
class WholeLinesMemo : public QPlainTextEdit
{
public:
    explicit WholeLinesMemo(QWidget* parent) : QPlainTextEdit(parent)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    void keepWholeLines()
    {
        const int room = contentsRect().height();
        const int margin = int(document()->documentMargin());
        const int line = fontMetrics().height();
        const int lines = std::max(1, (room - margin) / line);
        setViewportMargins(0, 0, 0, std::max(0, room - margin - lines * line));
    }
};

// The user's help for the direct format; leading blanks (ASCII and ideographic)
// belong to the lines.
const char* const kExplainText = QT_TRANSLATE_NOOP(
    "TEnvironForm", "使用法：\n"
                    "　この機能は C言語の printf 関数に直接アクセスします。\n"
                    "　C言語の書式指定をご存知ない方は利用しないでください。\n"
                    "　間違った指定をするとエラーになります。\n"
                    "\n"
                    "※カラーコードは unsigned int の形で保持されています。\n"
                    "　　以下の書式で指定してください。\n"
                    "\n"
                    "        例　：　%06X\n"
                    "　              % : 書式指定開始\n"
                    "                0 : 桁数に満たない場合\"0\"でパディング\n"
                    "                6 : 表示桁数\n"
                    "                X : 16進指定 （小文字の場合\"x\"を指定）\n"
                    "                   　※ d を用いると10進表示\n"
                    "\n"
                    "※その他の注意\n"
                    "　◎ダブルクォーテーション「\"」や円マーク「\\」を使用する場合、Ｃ言語では\n"
                    "     「\\\"」「\\\\」 のように、手前に円マークを入れます。\n"
                    "     このツールではそのような制限はありません。\n"
                    "　 　「\"」や「\\」は直接記入できます。\n"
                    "     ※「%」を使う場合のみ「%%」として記述してください。\n"
                    "\n"
                    "  ◎最大文字列長は無制限です。\n"
                    "     ※搭載メモリ量に依存します。\n"
                    "\n"
                    "  ◎カラーコードの指定は1箇所のみです。\n"
                    "     ※複数指定するとエラーになります。");

enum EditTag
{
    kTagUserPrefix = 0,
    kTagDirectText = 1,
    kTagExplain = 2,
};

// Every control is found by its member's name.
template <class Control> Control* named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// The geometries leave a caption just its text's width in a narrow UI font;
// with a wider font a caption that would be cut widens its control to the
// right rather than lose its last letters.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption,
                    const QRect& geometry, bool checked)
{
    auto* c = named(new QCheckBox(caption, parent), name);
    c->setGeometry(geometry);
    c->resize(std::max(geometry.width(), c->sizeHint().width()), geometry.height());
    c->setChecked(checked);
    return c;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* l = named(new QLabel(caption, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
}

// Labels take the size of their text, so a caption is never cut.
void fitToText(QLabel* l)
{
    l->resize(l->sizeHint());
}

// Group boxes draw their title on the frame line; Fusion would put it above
// the frame, which leaves no room for the buttons of a group as low
// as the digit-count one. Only the boxes take this style, not their buttons.
QStyle* groupBoxStyle()
{
    static QStyle* style = [] {
        QStyle* s = QStyleFactory::create(QStringLiteral("Windows"));
        if (s)
            s->setParent(qApp);
        return s;
    }();
    return style;
}

void useGroupBoxStyle(QGroupBox* box)
{
    if (QStyle* s = groupBoxStyle())
        box->setStyle(s);
}

QFrame* panel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* p = named(new QFrame(parent), name);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setLineWidth(1);
    p->setGeometry(geometry);
    return p;
}

RadioGroup* radioGroup(QWidget* parent, const char* name, const QString& title,
                       const QStringList& items, const QRect& geometry, int index)
{
    auto* g = named(new RadioGroup(parent), name);
    useGroupBoxStyle(g);
    g->setTitle(title);
    g->setColumns(2);
    g->setGeometry(geometry);
    g->setItems(items);
    g->setItemIndex(index);
    return g;
}

Cp932LineEdit* edit(QWidget* parent, const char* name, const QRect& geometry, int maxBytes)
{
    auto* e = named(new Cp932LineEdit(parent), name);
    e->setGeometry(geometry);
    e->setMaxBytes(maxBytes);
    return e;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut)
{
    QAction* a = named(menu->addAction(caption), name);
    a->setShortcut(shortcut);
    // Shown in the menu, but the keys are routed by the dialog itself: they
    // belong to the three controls that carry this menu, nowhere else.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

struct DirectWarning
{
    QString text;
    QString toolTip;
};

// The first conversion as written, short enough for the warning line; the
// letter at its end says the most, so the cut is made in the middle.
QString conversionText(QByteArrayView format, const DirectFormatCheck& check)
{
    QString t = cp932::decode(format.sliced(check.firstBegin, check.firstEnd - check.firstBegin));
    if (t.size() > 10)
        t = t.left(6) + u'…' + t.right(3);
    return t;
}

DirectWarning directWarningFor(QByteArrayView format, const DirectFormatCheck& check)
{
    if (check.conversions == 0)
        return {QCoreApplication::translate("TEnvironForm", "書式に色の値の指定がありません"),
                QCoreApplication::translate(
                    "TEnvironForm", "書式に、色の値を入れる指定（%06X や %d など）がありません。\n"
                                    "コピーされるのは書式の文字だけで、色の値は入りません。\n"
                                    "「%」そのものは「%%」と書きます。")};

    const QString shown = conversionText(format, check);
    if (!check.firstHonoured()) {
        QString reason;
        QString detail;
        switch (check.firstFault) {
        case DirectConversionFault::NotInteger:
            reason = QCoreApplication::translate("TEnvironForm", "整数以外の指定");
            detail = QCoreApplication::translate(
                "TEnvironForm", "色の値は整数です。値を入れられる変換は d i u o x X c だけで、"
                                "%s や %f などには入れられません。");
            break;
        case DirectConversionFault::LengthModifier:
            reason = QCoreApplication::translate("TEnvironForm", "長さの指定");
            detail = QCoreApplication::translate("TEnvironForm",
                                                 "c には l や h などの長さの指定を付けられません。"
                                                 "L は整数の変換には使えません。");
            break;
        case DirectConversionFault::Positional:
            reason = QCoreApplication::translate("TEnvironForm", "位置の指定");
            detail = QCoreApplication::translate(
                "TEnvironForm", "「%1$X」の「1$」のような、引数の位置の指定は使えません。");
            break;
        case DirectConversionFault::Star:
            reason = QCoreApplication::translate("TEnvironForm", "「*」の指定");
            detail = QCoreApplication::translate("TEnvironForm",
                                                 "幅や精度を「*」で引数から取ることはできません。"
                                                 "数字で書いてください。");
            break;
        case DirectConversionFault::FieldTooWide:
            reason = QCoreApplication::translate("TEnvironForm", "幅や精度が大きすぎます");
            detail = QCoreApplication::translate("TEnvironForm", "幅と精度は %1 までです。")
                         .arg(kDirectFormatMaxField);
            break;
        case DirectConversionFault::None:
            break;
        }
        return {QCoreApplication::translate("TEnvironForm", "「%1」は使えません（%2）")
                    .arg(shown, reason),
                detail + QCoreApplication::translate("TEnvironForm",
                                                     "\nこの指定は書いたとおりに出力され、"
                                                     "色の値はどこにも入りません。")};
    }

    if (check.conversions > 1)
        return {
            QCoreApplication::translate(
                "TEnvironForm", "色の値の指定が複数あります（2つ目以降はそのまま出力されます）"),
            QCoreApplication::translate("TEnvironForm", "色の値を入れる指定が%1か所あります。\n"
                                                        "値が入るのは最初の「%2」だけで、"
                                                        "2つ目以降は書いたとおりに出力されます。\n"
                                                        "「%」そのものは「%%」と書きます。")
                .arg(QString::number(check.conversions), shown)};
    return {};
}

// A result with a control character in it (a %c of a small value) would lose
// that character on the label without a trace.
QString visibleText(QString text)
{
    for (QChar& ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            ch = QChar(QChar::ReplacementCharacter);
    return text;
}

// A tooltip breaks no long word, and a result can run to thousands of
// characters: it is shown in lines of bounded length, and only the first few.
// The first line of a tooltip is always the program's own, so the result's
// markup (the default format is markup) is never taken as rich text.
QString resultLines(const QString& text)
{
    constexpr qsizetype kLineLength = 48;
    constexpr qsizetype kMaxLines = 8;
    QStringList lines;
    for (qsizetype i = 0; i < text.size() && lines.size() < kMaxLines; i += kLineLength)
        lines.append(text.mid(i, kLineLength));
    QString result = lines.join(u'\n');
    if (text.size() > kLineLength * kMaxLines)
        result += u'…';
    return result;
}

} // namespace

TEnvironForm::TEnvironForm(const ColorSettings& settings, QWidget* parent)
    : TEnvironForm(settings, Rgb(settings.Type ? settings.F_Color : settings.F_BakColor), parent)
{}

TEnvironForm::TEnvironForm(const ColorSettings& settings, Rgb editedColor, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_editedColor(editedColor)
{
    KeepTitleBarButtons(this, Qt::WindowCloseButtonHint, parent);
    setWindowTitle(tr("ツールの設定"));
    setFont(UiFont());
    setFixedSize(414, 429);

    buildControls();
    buildPreview();
    buildMenu();
    buildTabOrder();
    CentreWhenShown(this, [this] { return mainWindowScreen(); });
}

void TEnvironForm::buildControls()
{
    // Each control starts as the default options would leave it, so that the
    // filling runs an enabling handler only where an option differs from its
    // default and the states still come out consistent.
    chk_Quote = checkBox(this, "chk_Quote", tr("\" \" で値を括る"), QRect(100, 66, 97, 17), true);
    chk_UseHex = checkBox(this, "chk_UseHex", tr("16進表示"), QRect(16, 90, 73, 17), true);

    pnl_16 = panel(this, "pnl_16", QRect(8, 96, 397, 165));
    rg_Head = radioGroup(pnl_16, "rg_Head", tr("接頭語の選択"),
                         {tr("何も付けない"), tr("\"#\"を付ける"), tr("\"0x\"を付ける"),
                          tr("\"&&H\"を付ける"), tr("\"$\"を付ける"), tr("任意の接頭語")},
                         QRect(10, 16, 219, 87), 1);
    chk_Capital =
        checkBox(pnl_16, "chk_Capital", tr("A,～F は大文字を使う"), QRect(240, 64, 129, 17), true);
    chk_Pudding =
        checkBox(pnl_16, "chk_Pudding", tr("ゼロパディングを行う"), QRect(240, 84, 119, 17), true);

    btn_OK = named(new QPushButton(QStringLiteral("O&K"), this), "btn_OK");
    btn_OK->setGeometry(250, 398, 75, 25);
    btn_OK->setDefault(true);
    btn_Cancesl = named(new QPushButton(QStringLiteral("&Cancel"), this), "btn_Cancesl");
    btn_Cancesl->setGeometry(330, 398, 75, 25);

    rg_RGB = radioGroup(this, "rg_RGB", tr("データ パタン"),
                        {tr("ＲＧＢ とする"), tr("ＢＧＲ とする")}, QRect(8, 12, 203, 43), 0);

    lbl_UserPrefix =
        label(pnl_16, "lbl_UserPrefix", tr("ユーザー指定の接頭語"), QRect(240, 26, 110, 12));
    lbl_UserPrefix->setEnabled(false);
    ed_UserPrefix = edit(pnl_16, "ed_UserPrefix", QRect(240, 40, 45, 20), 4);
    ed_UserPrefix->setEnabled(false);

    pnl_DirectSet = panel(this, "pnl_DirectSet", QRect(8, 274, 397, 115));
    pnl_DirectSet->setEnabled(false);
    chk_DirectSet = checkBox(this, "chk_DirectSet", tr("ダイレクトセットを使う"),
                             QRect(18, 268, 125, 17), false);
    ed_DirectText = edit(pnl_DirectSet, "ed_DirectText", QRect(7, 14, 376, 20), 0);
    ed_DirectText->setEnabled(false);

    auto* memo = new WholeLinesMemo(pnl_DirectSet);
    mem_Explain = named(memo, "mem_Explain");
    mem_Explain->setGeometry(7, 44, 378, 55);
    mem_Explain->setReadOnly(true);
    // Read-only, yet the caret and selection keys work, so the text can be
    // copied; Ctrl+C then copies through the edit menu.
    mem_Explain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mem_Explain->setFocusPolicy(Qt::StrongFocus);
    mem_Explain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_Explain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mem_Explain->setPlainText(tr(kExplainText));
    memo->keepWholeLines();

    m_limitNote = label(pnl_16, "m_limitNote", tr("半角４文字以内"), QRect(290, 44, 80, 12));
    {
        // Red in every state: the note is not a control, and the panel being
        // disabled does not grey it.
        QPalette p = m_limitNote->palette();
        p.setColor(QPalette::All, QPalette::WindowText, Qt::red);
        m_limitNote->setPalette(p);
    }

    rg_Padding = radioGroup(pnl_16, "rg_Padding", tr("表示桁数"), {tr("６桁表示"), tr("８桁表示")},
                            QRect(10, 114, 345, 33), 0);

    m_heading = label(this, "m_heading", tr("表示形式"), QRect(12, 66, 64, 15));
    {
        QFont hf = font();
        hf.setPixelSize(15);
        hf.setBold(true);
        m_heading->setFont(hf);
    }

    gb_Env = named(new QGroupBox(tr("環境・その他"), this), "gb_Env");
    gb_Env->setGeometry(218, 12, 187, 69);
    useGroupBoxStyle(gb_Env);
    lbl_SampleStr = label(gb_Env, "lbl_SampleStr", tr("サンプルの文字 ："), QRect(16, 43, 82, 12));
    ed_SampleStr = edit(gb_Env, "ed_SampleStr", QRect(104, 39, 73, 20), 10);
    ed_SampleStr->setToolTip(tr("半角10文字以内"));
    chk_Mul_Enable =
        checkBox(gb_Env, "chk_Mul_Enable", tr("多重起動を許可する"), QRect(14, 16, 123, 17), false);

    for (QLabel* l : {lbl_UserPrefix, m_limitNote, m_heading, lbl_SampleStr})
        fitToText(l);

    // The two check boxes sit on the top edges of their panels as captions:
    // they lie above the panels and hide the frame line behind their text.
    for (QCheckBox* c : {chk_UseHex, chk_DirectSet}) {
        c->setAutoFillBackground(true);
        c->raise();
    }

    connect(chk_UseHex, &QCheckBox::toggled, this, &TEnvironForm::chk_UseHexClick);
    connect(rg_Head, &RadioGroup::clicked, this, &TEnvironForm::rg_HeadClick);
    connect(chk_Pudding, &QCheckBox::toggled, this, &TEnvironForm::chk_PuddingClick);
    connect(chk_DirectSet, &QCheckBox::toggled, this, &TEnvironForm::chk_DirectSetClick);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancesl, &QPushButton::clicked, this, &QDialog::reject);

    for (QLabel* l : {lbl_UserPrefix, lbl_SampleStr})
        l->installEventFilter(this);
}

void TEnvironForm::buildPreview()
{
    // Kept clear of every control of the layout: the line under the memo is
    // the panel's free space, and the warning takes the row left of OK.
    m_previewCaption =
        label(pnl_DirectSet, "m_previewCaption", tr("出力結果："), QRect(8, 100, 60, 13));
    fitToText(m_previewCaption);
    const int previewLeft = m_previewCaption->x() + m_previewCaption->width();
    m_directPreview = label(pnl_DirectSet, "m_directPreview", QString(),
                            QRect(previewLeft, 100, 385 - previewLeft, 13));

    m_directWarning = named(new QWidget(this), "m_directWarning");
    m_directWarning->setGeometry(8, 394, 236, 32);
    m_warningIcon = named(new QLabel(m_directWarning), "m_warningIcon");
    m_warningIcon->setGeometry(0, 8, 16, 16);
    m_warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_warningText = label(m_directWarning, "m_warningText", QString(), QRect(20, 0, 216, 32));
    m_warningText->setWordWrap(true);
    // Centred on the buttons' middle, whether one line or two.
    m_warningText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        // Dark red while it applies; greyed with the panel like the preview.
        QPalette p = m_warningText->palette();
        p.setColor(QPalette::Active, QPalette::WindowText, QColor(0xC0, 0, 0));
        p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0xC0, 0, 0));
        m_warningText->setPalette(p);
    }
    m_directWarning->setEnabled(pnl_DirectSet->isEnabled());
    // The warning lies outside the panel, so it follows the panel's state by
    // watching it rather than through the enabling rules, which name only the
    // controls of the layout.
    pnl_DirectSet->installEventFilter(this);

    connect(ed_DirectText, &QLineEdit::textChanged, this, &TEnvironForm::UpdateDirectPreview);
    connect(rg_RGB, &RadioGroup::clicked, this, &TEnvironForm::UpdateDirectPreview);
    // FormShow's writes signal only real changes; this covers an empty format.
    UpdateDirectPreview();
}

void TEnvironForm::UpdateDirectPreview()
{
    const QByteArray format = ed_DirectText->bytes();
    const std::uint32_t value = CodeValueFor(ByteOrder(rg_RGB->ItemIndex()), m_editedColor);
    m_previewText = cp932::decode(DirectFormat(format, value));

    const QString shown = visibleText(m_previewText);
    const QString elided =
        m_directPreview->fontMetrics().elidedText(shown, Qt::ElideRight, m_directPreview->width());
    m_directPreview->setText(elided);
    const auto hex6 = [](std::uint32_t v) {
        return QString::number(v, 16).toUpper().rightJustified(6, u'0');
    };
    const QString order =
        ByteOrder(rg_RGB->ItemIndex()) == ByteOrder::Bgr ? tr("ＢＧＲ") : tr("ＲＧＢ");
    QString tip = tr("今の色 #%1（%2の順の値 0x%3）に書式を当てはめた結果です。\n"
                     "ダイレクトセットを使うと、コピーでこの文字列が"
                     "クリップボードに入ります。")
                      .arg(hex6(m_editedColor.withoutHighByte().value()), order, hex6(value));
    if (elided != shown)
        tip += QStringLiteral("\n\n") + resultLines(shown);
    for (QLabel* l : {m_previewCaption, m_directPreview})
        l->setToolTip(tip);

    const DirectWarning w = directWarningFor(format, AnalyzeDirectFormat(format));
    m_warningText->setText(w.text);
    for (QWidget* wdg : {m_directWarning, static_cast<QWidget*>(m_warningIcon),
                         static_cast<QWidget*>(m_warningText)})
        wdg->setToolTip(w.toolTip);
    m_directWarning->setVisible(!w.text.isEmpty());
}

void TEnvironForm::buildMenu()
{
    cmEnv = named(new QMenu(this), "cmEnv");
    cmCut = menuItem(cmEnv, "cmCut", tr("切り取り"), QKeySequence(Qt::CTRL | Qt::Key_X));
    cmCopy = menuItem(cmEnv, "cmCopy", tr("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C));
    cmPaset = menuItem(cmEnv, "cmPaset", tr("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V));
    cmDelete = menuItem(cmEnv, "cmDelete", tr("削除"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(cmEnv, &QMenu::aboutToShow, this, &TEnvironForm::cmEnvPopup);
    connect(cmCut, &QAction::triggered, this, &TEnvironForm::cmCutClick);
    connect(cmCopy, &QAction::triggered, this, &TEnvironForm::cmCopyClick);
    connect(cmPaset, &QAction::triggered, this, &TEnvironForm::cmPasetClick);
    connect(cmDelete, &QAction::triggered, this, &TEnvironForm::cmDeleteClick);

    for (QWidget* w : {static_cast<QWidget*>(ed_UserPrefix), static_cast<QWidget*>(ed_DirectText),
                       static_cast<QWidget*>(mem_Explain)}) {
        w->setContextMenuPolicy(Qt::PreventContextMenu);
        w->installEventFilter(this);
    }
    // A right click on the memo arrives at its viewport.
    mem_Explain->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    mem_Explain->viewport()->installEventFilter(this);
}

void TEnvironForm::buildTabOrder()
{
    // Containers are no stops of their own: Tab walks into them in their place.
    QList<QWidget*>& chain = m_tabChain;
    auto addGroup = [&chain](RadioGroup* g) {
        for (qsizetype i = 0; i < g->count(); ++i)
            chain.append(g->button(i));
    };
    addGroup(rg_RGB);
    chain.append(chk_Quote);
    addGroup(rg_Head);
    chain << ed_UserPrefix << chk_Capital << chk_Pudding;
    addGroup(rg_Padding);
    chain << chk_UseHex << btn_OK << btn_Cancesl << ed_DirectText << mem_Explain << chk_DirectSet
          << chk_Mul_Enable << ed_SampleStr;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QRect TEnvironForm::mainWindowScreen() const
{
    // The main window's own idea of its screen can still be the one its native
    // window was made on before the stored position moved it: go by where it is.
    if (const QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr)
        return ScreenAreaOf(mainWindow);
    return ScreenAreaOfApplication(this);
}

void TEnvironForm::showEvent(QShowEvent* event)
{
    // A window the system shows again (after a minimise) is not a new show.
    if (!event->spontaneous()) {
        FormShow();
        // The first stop of the tab order starts with the focus.
        for (QWidget* w : std::as_const(m_tabChain)) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    QDialog::showEvent(event);
}

namespace {

// An option shown by a control of the dialog: filled from the record as the
// dialog is shown, read back by CopyTo.
template <class Control, class Value> struct Bound
{
    Control* TEnvironForm::*control;
    Value ColorSettings::*option;
};

void fill(QCheckBox* c, bool on)
{
    c->setChecked(on);
}
// A radio group's index is the option's integer, one of no meaning included.
template <class Option> void fill(RadioGroup* g, Option index)
{
    g->setItemIndex(int(index));
}
void fill(Cp932LineEdit* e, const QByteArray& text)
{
    e->setBytes(text);
}

void readBack(const QCheckBox* c, bool& on)
{
    on = c->isChecked();
}
template <class Option> void readBack(const RadioGroup* g, Option& index)
{
    index = Option(g->ItemIndex());
}
void readBack(const Cp932LineEdit* e, QByteArray& text)
{
    text = e->bytes();
}

} // namespace

struct TEnvironForm::OptionBinding
{
    std::variant<Bound<QCheckBox, bool>, Bound<RadioGroup, PrefixChoice>,
                 Bound<RadioGroup, ByteOrder>, Bound<RadioGroup, DigitCount>,
                 Bound<Cp932LineEdit, QByteArray>>
        row;
};

// The order is the filling's: a filled value runs its enabling handler, and a
// later handler may overrule what an earlier one set.
const TEnvironForm::OptionBinding TEnvironForm::kOptionBindings[] = {
    {Bound<RadioGroup, ByteOrder>{&TEnvironForm::rg_RGB, &ColorSettings::RGB}},
    {Bound<RadioGroup, DigitCount>{&TEnvironForm::rg_Padding, &ColorSettings::OutSize}},
    {Bound<QCheckBox, bool>{&TEnvironForm::chk_Pudding, &ColorSettings::Padding}},
    {Bound<QCheckBox, bool>{&TEnvironForm::chk_Capital, &ColorSettings::Caps}},
    {Bound<Cp932LineEdit, QByteArray>{&TEnvironForm::ed_UserPrefix, &ColorSettings::UserPrefix}},
    {Bound<RadioGroup, PrefixChoice>{&TEnvironForm::rg_Head, &ColorSettings::Prefix}},
    {Bound<QCheckBox, bool>{&TEnvironForm::chk_UseHex, &ColorSettings::Mode}},
    {Bound<Cp932LineEdit, QByteArray>{&TEnvironForm::ed_DirectText, &ColorSettings::Direct}},
    {Bound<QCheckBox, bool>{&TEnvironForm::chk_DirectSet, &ColorSettings::UseDirect}},
    {Bound<QCheckBox, bool>{&TEnvironForm::chk_Mul_Enable, &ColorSettings::MultiExec}},
    {Bound<Cp932LineEdit, QByteArray>{&TEnvironForm::ed_SampleStr, &ColorSettings::Sample}},
    {Bound<QCheckBox, bool>{&TEnvironForm::chk_Quote, &ColorSettings::Quote}},
};

void TEnvironForm::FormShow()
{
    for (const OptionBinding& b : kOptionBindings)
        std::visit([this](const auto& r) { fill(this->*r.control, m_settings.*r.option); }, b.row);
}

void TEnvironForm::CopyTo(ColorSettings& s) const
{
    for (const OptionBinding& b : kOptionBindings)
        std::visit([this, &s](const auto& r) { readBack(this->*r.control, s.*r.option); }, b.row);
}

void TEnvironForm::chk_UseHexClick()
{
    // The user-prefix label and edit are left alone: inside pnl_16 they are
    // unusable with it anyway, and keep their own state for when it returns.
    const bool on = chk_UseHex->isChecked();
    pnl_16->setEnabled(on);
    rg_Head->setEnabled(on);
    rg_Padding->setEnabled(on);
    chk_Capital->setEnabled(on);
    chk_Pudding->setEnabled(on);
}

void TEnvironForm::rg_HeadClick()
{
    const bool own = PrefixChoice(rg_Head->ItemIndex()) == PrefixChoice::User;
    lbl_UserPrefix->setEnabled(own);
    ed_UserPrefix->setEnabled(own);
}

void TEnvironForm::chk_PuddingClick()
{
    rg_Padding->setEnabled(chk_Pudding->isChecked());
}

void TEnvironForm::chk_DirectSetClick()
{
    const bool on = chk_DirectSet->isChecked();
    pnl_DirectSet->setEnabled(on);
    ed_DirectText->setEnabled(on);
    chk_UseHex->setEnabled(!on);
}

void TEnvironForm::lbl_UserPrefixClick()
{
    ed_UserPrefix->setFocus(Qt::MouseFocusReason);
}

void TEnvironForm::lbl_SampleStrClick()
{
    ed_SampleStr->setFocus(Qt::MouseFocusReason);
}

void TEnvironForm::ed_UserPrefixContextPopup()
{
    PopupTag = kTagUserPrefix;
}

void TEnvironForm::ed_DirectTextContextPopup()
{
    PopupTag = kTagDirectText;
}

void TEnvironForm::mem_ExplainContextPopup()
{
    PopupTag = kTagExplain;
}

Cp932LineEdit* TEnvironForm::menuEdit() const
{
    switch (PopupTag) {
    case kTagUserPrefix:
        return ed_UserPrefix;
    case kTagDirectText:
        return ed_DirectText;
    default:
        return nullptr;
    }
}

void TEnvironForm::cmEnvPopup()
{
    if (const Cp932LineEdit* e = menuEdit()) {
        const bool selected = e->hasSelectedText();
        cmCut->setEnabled(selected);
        cmCopy->setEnabled(selected);
        cmPaset->setEnabled(true);
        cmDelete->setEnabled(selected);
    } else {
        // The explanation: copy stays offered with no selection; it then
        // copies nothing.
        cmCut->setEnabled(false);
        cmCopy->setEnabled(true);
        cmPaset->setEnabled(false);
        cmDelete->setEnabled(false);
    }
}

void TEnvironForm::runMenuCommand(void (*onEdit)(QLineEdit*), void (*onMemo)(QPlainTextEdit*))
{
    if (Cp932LineEdit* e = menuEdit())
        onEdit(e);
    else
        onMemo(mem_Explain);
}

void TEnvironForm::cmCutClick()
{
    runMenuCommand([](QLineEdit* e) { e->cut(); }, [](QPlainTextEdit* m) { m->cut(); });
}

void TEnvironForm::cmCopyClick()
{
    runMenuCommand([](QLineEdit* e) { e->copy(); }, [](QPlainTextEdit* m) { m->copy(); });
}

void TEnvironForm::cmPasetClick()
{
    runMenuCommand([](QLineEdit* e) { e->paste(); }, [](QPlainTextEdit* m) { m->paste(); });
}

void TEnvironForm::cmDeleteClick()
{
    // Only the selection goes; with none, nothing (QLineEdit::del would take
    // the character after the cursor).
    runMenuCommand(
        [](QLineEdit* e) {
            if (e->hasSelectedText())
                e->del();
        },
        [](QPlainTextEdit* m) {
            if (!m->isReadOnly())
                m->textCursor().removeSelectedText();
        });
}

QAction* TEnvironForm::envCommandFor(const QKeyEvent* event) const
{
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    for (QAction* a : {cmCut, cmCopy, cmPaset, cmDelete})
        if (a->shortcut() == pressed)
            return a;
    return nullptr;
}

bool TEnvironForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool isEditWithMenu = watched == ed_UserPrefix || watched == ed_DirectText ||
                                watched == mem_Explain || watched == mem_Explain->viewport();
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (watched == pnl_DirectSet)
            m_directWarning->setEnabled(pnl_DirectSet->isEnabled());
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (isEditWithMenu) {
            // The menu's keys belong to the menu while one of its controls has
            // the focus: the edit's own copy and paste must not take them, and
            // a disabled item swallows its key.
            auto* ke = static_cast<QKeyEvent*>(event);
            if (QAction* a = envCommandFor(ke)) {
                ke->accept();
                if (event->type() == QEvent::KeyPress && a->isEnabled())
                    a->trigger();
                return true;
            }
        }
        break;
    case QEvent::ContextMenu:
        // Event filters see the request even on a disabled control, which
        // must offer no menu; the request then goes on to its parents.
        if (isEditWithMenu && static_cast<QWidget*>(watched)->isEnabled()) {
            if (watched == ed_UserPrefix)
                ed_UserPrefixContextPopup();
            else if (watched == ed_DirectText)
                ed_DirectTextContextPopup();
            else
                mem_ExplainContextPopup();
            cmEnv->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lbl_UserPrefix || watched == lbl_SampleStr) {
            auto* me = static_cast<QMouseEvent*>(event);
            auto* l = static_cast<QLabel*>(watched);
            if (me->button() == Qt::LeftButton && l->isEnabled() &&
                l->rect().contains(me->position().toPoint())) {
                if (l == lbl_UserPrefix)
                    lbl_UserPrefixClick();
                else
                    lbl_SampleStrClick();
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
