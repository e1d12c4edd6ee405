#include "colordebug.h"
#include "colormenus.h"
#include "contrast.h"
#include "messagebox.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

// The colour menus against a stand-in window: a text colour on white, edited.
class TestColorMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void itemsInOrder();
    void adjustReachesTheLevel();
    void adjustLeavesAPassingColour();
    void adjustImpossibleSaysSo();
    void recentEntries();
    void recentEntryTaken();
    void clearHistory();

private:
    QAction* item(QMenu* menu, const QString& text);

    QMenu* m_menu = nullptr;
    ColorMenus* m_menus = nullptr;
    Rgb m_edited = Rgb(0x777777);
    Rgb m_other = Rgb(0xFFFFFF);
    QString m_prefix = QStringLiteral("#");
    struct Box
    {
        QString text;
        QString caption;
        MessageBoxStyle style;
    };
    std::vector<Box> m_boxes;
};

void TestColorMenus::init()
{
    m_edited = Rgb(0x777777);
    m_other = Rgb(0xFFFFFF);
    m_prefix = QStringLiteral("#");
    m_boxes.clear();
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        m_boxes.push_back({text, caption, style});
        return MessageBoxAnswer::Ok;
    });
    m_menu = new QMenu;
    m_menu->addAction(QStringLiteral("カラーコードをコピー"));
    ColorMenuHost host;
    host.editedColor = [this] { return m_edited; };
    host.otherColor = [this] { return m_other; };
    host.takeColor = [this](Rgb c) { m_edited = c; };
    host.copyText = [this](Rgb c) -> QString {
        return m_prefix + QStringLiteral("%1").arg(c.value(), 6, 16, QLatin1Char('0')).toUpper();
    };
    m_menus = new ColorMenus(m_menu, host, m_menu);
}

void TestColorMenus::cleanup()
{
    delete m_menu;
    SetMessageBoxHook({});
}

QAction* TestColorMenus::item(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

void TestColorMenus::itemsInOrder()
{
    QStringList top;
    for (QAction* a : m_menu->actions())
        top << a->text();
    QCOMPARE(top, (QStringList{u"カラーコードをコピー"_s, u"コントラストを満たす色に調整(&J)"_s,
                               u"最近の色(&R)"_s, u"形式を選んでコピー(&F)"_s}));
    QStringList levels;
    for (QAction* a : m_menus->adjustMenu()->actions())
        levels << a->text();
    QCOMPARE(levels, (QStringList{u"AA (4.5:1)"_s, u"AAA (7:1)"_s, u"AA 大きい文字 (3:1)"_s}));
}

void TestColorMenus::adjustReachesTheLevel()
{
    item(m_menus->adjustMenu(), QStringLiteral("AAA (7:1)"))->trigger();
    QVERIFY(ContrastRatio(m_edited, m_other) >= 7.0);
    // A grey stays grey.
    QCOMPARE(m_edited.red(), m_edited.blue());
    QVERIFY(m_boxes.empty());
}

void TestColorMenus::adjustLeavesAPassingColour()
{
    m_edited = Rgb(0x000000);
    item(m_menus->adjustMenu(), QStringLiteral("AA (4.5:1)"))->trigger();
    QCOMPARE(m_edited, Rgb(0x000000));
    QVERIFY(m_boxes.empty());
}

void TestColorMenus::adjustImpossibleSaysSo()
{
    m_other = Rgb(0x777777);
    m_edited = Rgb(0x2040FF);
    item(m_menus->adjustMenu(), QStringLiteral("AAA (7:1)"))->trigger();
    QCOMPARE(m_edited, Rgb(0x2040FF));
    QCOMPARE(m_boxes.size(), size_t(1));
    QCOMPARE(m_boxes[0].text, NoPassingLightnessText(QStringLiteral("7:1")));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("コントラストを満たす色に調整"));
    QCOMPARE(m_boxes[0].style, MessageBoxStyle::Warning);
}

void TestColorMenus::recentEntries()
{
    m_menus->recent().Add(Rgb(0x12ABEF));
    m_menus->recent().Add(Rgb(0xFF0000));
    m_prefix = QStringLiteral("&H");
    Q_EMIT m_menus->recentMenu()->aboutToShow();
    const QList<QAction*> a = m_menus->recentMenu()->actions();
    QCOMPARE(a.size(), 4);
    // The code as a copy gives it now, the prefix's "&" shown and not a mnemonic.
    QCOMPARE(a[0]->text(), QStringLiteral("&&HFF0000"));
    QCOMPARE(a[1]->text(), QStringLiteral("&&H12ABEF"));
    QVERIFY(a[2]->isSeparator());
    QCOMPARE(a[3]->text(), QStringLiteral("履歴を消去"));
    QVERIFY(a[3]->isEnabled());
    const QImage swatch = a[1]->icon().pixmap(16, 16).toImage();
    QCOMPARE(swatch.pixelColor(8, 8), QColor(0x12, 0xAB, 0xEF));
}

void TestColorMenus::recentEntryTaken()
{
    m_menus->recent().Add(Rgb(0x12ABEF));
    Q_EMIT m_menus->recentMenu()->aboutToShow();
    m_menus->recentMenu()->actions().first()->trigger();
    QCOMPARE(m_edited, Rgb(0x12ABEF));
}

void TestColorMenus::clearHistory()
{
    m_menus->recent().Add(Rgb(0x12ABEF));
    Q_EMIT m_menus->recentMenu()->aboutToShow();
    item(m_menus->recentMenu(), QStringLiteral("履歴を消去"))->trigger();
    QVERIFY(m_menus->recent().Colors().empty());
    Q_EMIT m_menus->recentMenu()->aboutToShow();
    const QList<QAction*> a = m_menus->recentMenu()->actions();
    QCOMPARE(a.size(), 1);
    QVERIFY(!a[0]->isEnabled());
}

QTEST_MAIN(TestColorMenus)
#include "tst_colormenus.moc"
