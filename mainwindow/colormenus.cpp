#include "colormenus.h"

#include "contrastadjust.h"
#include "cssform.h"
#include "messagebox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon swatch(Rgb c)
{
    QPixmap p(16, 16);
    p.fill(ToQColor(c));
    // A frame keeps a colour near the menu's own visible.
    QPainter painter(&p);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(p);
}

} // namespace

QString NoPassingLightnessText(const QString& ratioText)
{
    return QCoreApplication::translate("ColorMenus",
                                       "この色の色相と彩度では、明るさをどう変えても\n"
                                       "文字色と背景色のコントラスト比が %1 に届きません。\n"
                                       "色は変えていません。")
        .arg(ratioText);
}

ColorMenus::ColorMenus(QMenu* menu, ColorMenuHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host))
{
    m_adjustMenu = menu->addMenu(tr("コントラストを満たす色に調整(&J)"));
    m_adjustMenu->setObjectName(QStringLiteral("m_adjustMenu"));
    struct Level
    {
        const char* caption;
        double level;
        const char16_t* ratio;
    };
    for (const Level& l :
         {Level{QT_TRANSLATE_NOOP("ColorMenus", "AA (4.5:1)"), kLevelAA, u"4.5:1"},
          Level{QT_TRANSLATE_NOOP("ColorMenus", "AAA (7:1)"), kLevelAAA, u"7:1"},
          Level{QT_TRANSLATE_NOOP("ColorMenus", "AA 大きい文字 (3:1)"), kLevelLargeAA, u"3:1"}}) {
        QAction* a = m_adjustMenu->addAction(tr(l.caption));
        const QString ratio = QString::fromUtf16(l.ratio);
        const double level = l.level;
        connect(a, &QAction::triggered, this, [this, level, ratio] { adjust(level, ratio); });
    }

    m_recentMenu = menu->addMenu(tr("最近の色(&R)"));
    m_recentMenu->setObjectName(QStringLiteral("m_recentMenu"));
    // Built as it opens, so that each entry shows the code under the options now.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &ColorMenus::fillRecentMenu);
    fillRecentMenu();

    m_copyAsMenu = menu->addMenu(tr("形式を選んでコピー(&F)"));
    m_copyAsMenu->setObjectName(QStringLiteral("m_copyAsMenu"));
    // Each item shows what it copies, for the colour as it is when the menu opens.
    connect(m_copyAsMenu, &QMenu::aboutToShow, this, &ColorMenus::fillCopyAsMenu);
    fillCopyAsMenu();
}

void ColorMenus::adjust(double level, const QString& ratioText)
{
    const ContrastAdjustment a =
        NearestPassingColor(m_host.editedColor(), m_host.otherColor(), level);
    switch (a.kind) {
    case ContrastAdjustment::Kind::AlreadyPasses:
        break;
    case ContrastAdjustment::Kind::Adjusted:
        m_host.takeColor(a.color);
        break;
    case ContrastAdjustment::Kind::Impossible:
        ShowMessageBox(NoPassingLightnessText(ratioText), tr("コントラストを満たす色に調整"),
                       MessageBoxStyle::Warning);
        break;
    }
}

void ColorMenus::fillRecentMenu()
{
    m_recentMenu->clear();
    for (Rgb c : m_recent.Colors()) {
        // A prefix such as "&H" must show, not mark a mnemonic.
        QString text = m_host.copyText(c);
        text.replace(u'&', QStringLiteral("&&"));
        QAction* a = m_recentMenu->addAction(swatch(c), text);
        connect(a, &QAction::triggered, this, [this, c] { m_host.takeColor(c); });
    }
    if (!m_recent.Colors().empty())
        m_recentMenu->addSeparator();
    QAction* clear = m_recentMenu->addAction(tr("履歴を消去"));
    clear->setEnabled(!m_recent.Colors().empty());
    connect(clear, &QAction::triggered, this, [this] { m_recent.Clear(); });
}

void ColorMenus::fillCopyAsMenu()
{
    m_copyAsMenu->clear();
    const Rgb color = m_host.editedColor();
    for (CssForm form : kCssForms) {
        const QString text = CssFormText(form, color);
        QAction* a = m_copyAsMenu->addAction(text);
        connect(a, &QAction::triggered, this, [this, text, color] {
            QGuiApplication::clipboard()->setText(text);
            m_recent.Add(color);
        });
    }
}
