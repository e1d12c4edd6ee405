// The board's labels that repaint on every frame of a drag draw their text from
// a layout kept between paints; what they draw must be what QLabel and
// QPainter::drawText draw.
#include "accellabel.h"
#include "fonts.h"
#include "plainlabel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

void setUp(QLabel& label, const QFont& font, Qt::Alignment alignment, QSize size,
           const QColor& text, const QColor& back)
{
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    label.setAlignment(alignment);
    label.resize(size);
    label.setAutoFillBackground(true);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, back);
    label.setPalette(pal);
}

// The code label as drawn before it kept a layout.
class DrawTextLabel : public QWidget
{
public:
    explicit DrawTextLabel(const QString& caption) : m_caption(caption)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(20, 20, 20));
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, m_caption);
    }

private:
    QString m_caption;
};

QImage drawn(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTextLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutions(); }
    void drawsWhatQLabelDraws_data();
    void drawsWhatQLabelDraws();
    void followsTextFontAndColour();
    void keptLayoutsStayRight();
    void codeLabelDrawsWhatDrawTextDraws_data();
    void codeLabelDrawsWhatDrawTextDraws();
};

void TestTextLine::drawsWhatQLabelDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<QColor>("back");
    const QFont sample = PixelFont(kPMincho, 29, true);
    const QFont small = PixelFont(kUiGothic, 9, false);
    const QSize sampleSize(175, 33);
    const QSize contrastSize(150, 11);
    const int centre = Qt::AlignCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("the default sample") << QStringLiteral("O z m e l") << sample << centre
                                        << sampleSize << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("a Japanese sample, light on dark")
        << QStringLiteral("サンプル文字") << sample << centre << sampleSize << QColor(250, 240, 10)
        << QColor(20, 30, 120);
    QTest::newRow("a sample wider than the label")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") << sample << centre << sampleSize
        << QColor(0, 128, 0) << QColor(255, 250, 240);
    QTest::newRow("an empty sample") << QString() << sample << centre << sampleSize
                                     << QColor(Qt::black) << QColor(200, 200, 200);
    QTest::newRow("a mixed sample with an ampersand")
        << QStringLiteral("A&B 色 x") << sample << centre << sampleSize << QColor(1, 2, 3)
        << QColor(254, 253, 252);
    QTest::newRow("the contrast figure")
        << QStringLiteral("4.47:1 AA大") << small << right << contrastSize << QColor(232, 214, 160)
        << QColor(40, 40, 40);
    QTest::newRow("the contrast figure, a fail")
        << QStringLiteral("1.00:1 ×") << small << right << contrastSize << QColor(240, 170, 160)
        << QColor(90, 90, 90);
}

void TestTextLine::drawsWhatQLabelDraws()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(int, alignment);
    QFETCH(QSize, size);
    QFETCH(QColor, textColour);
    QFETCH(QColor, back);
    QLabel reference;
    PlainLabel label;
    for (QLabel* l : {&reference, static_cast<QLabel*>(&label)}) {
        setUp(*l, font, Qt::Alignment(alignment), size, textColour, back);
        l->setText(text);
    }
    QCOMPARE(drawn(label), drawn(reference));
}

// The kept layout is no stale copy: a new text, a new font and a new colour each
// draw as a fresh QLabel would.
void TestTextLine::followsTextFontAndColour()
{
    QLabel reference;
    PlainLabel label;
    for (QLabel* l : {&reference, static_cast<QLabel*>(&label)}) {
        setUp(*l, PixelFont(kPMincho, 29, true), Qt::AlignCenter, QSize(175, 33), Qt::black,
              Qt::white);
        l->setText(QStringLiteral("O z m e l"));
    }
    QCOMPARE(drawn(label), drawn(reference));
    for (QLabel* l : {&reference, static_cast<QLabel*>(&label)})
        l->setText(QStringLiteral("別の文"));
    QCOMPARE(drawn(label), drawn(reference));
    for (QLabel* l : {&reference, static_cast<QLabel*>(&label)})
        l->setFont(PixelFont(kUiGothic, 12, false));
    QCOMPARE(drawn(label), drawn(reference));
    for (QLabel* l : {&reference, static_cast<QLabel*>(&label)}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(200, 0, 90));
        l->setPalette(pal);
    }
    QCOMPARE(drawn(label), drawn(reference));
}

// A drag back and forth shows the same texts again, from layouts kept for them;
// one pushed out by newer texts is laid out anew.
void TestTextLine::keptLayoutsStayRight()
{
    QLabel reference;
    PlainLabel label;
    for (QLabel* l : {&reference, static_cast<QLabel*>(&label)})
        setUp(*l, PixelFont(kUiGothic, 9, false), Qt::AlignRight | Qt::AlignVCenter, QSize(150, 11),
              Qt::black, Qt::white);
    const auto text = [](int i) { return QStringLiteral("%1:1 AA").arg(1 + i / 100.0, 0, 'f', 2); };
    for (const int i : {0, 1, 0, 1}) {
        label.setText(text(i));
        reference.setText(text(i));
        QCOMPARE(drawn(label), drawn(reference));
    }
    for (int i = 0; i < 400; ++i) {
        label.setText(text(i));
        drawn(label);
    }
    for (const int i : {0, 399, 200}) {
        label.setText(text(i));
        reference.setText(text(i));
        QCOMPARE(drawn(label), drawn(reference));
    }
}

void TestTextLine::codeLabelDrawsWhatDrawTextDraws_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("hexadecimal") << QStringLiteral("#008000");
    QTest::newRow("as wide as the label") << QStringLiteral("0x00FFFFFF");
    QTest::newRow("wider than the label") << QStringLiteral("rgb(0, 128, 255)");
    QTest::newRow("an access key") << QStringLiteral("&H00FF8000&");
    QTest::newRow("an escaped ampersand") << QStringLiteral("A&&B");
    QTest::newRow("a line break") << QStringLiteral("12\n34");
    QTest::newRow("empty") << QString();
}

void TestTextLine::codeLabelDrawsWhatDrawTextDraws()
{
    QFETCH(QString, caption);
    // On an opaque parent, as on the board's background picture.
    QWidget mine;
    QWidget theirs;
    for (QWidget* w : {&mine, &theirs}) {
        w->resize(67, 11);
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, QColor(210, 220, 230));
        w->setPalette(pal);
    }
    auto* label = new AccelLabel(&mine);
    auto* reference = new DrawTextLabel(caption);
    reference->setParent(&theirs);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(reference)}) {
        w->setGeometry(0, 0, 67, 11);
        w->setFont(PixelFont(kGothic, 11, false));
    }
    label->setTextColor(QColor(20, 20, 20));
    label->setCaption(caption);
    QCOMPARE(drawn(mine), drawn(theirs));
}

QTEST_MAIN(TestTextLine)
#include "tst_textline.moc"
