#include "imagetest.h"
#include "pictures.h"

#include <QTest>
#include <algorithm>

namespace {

constexpr QRgb kWindowKey = qRgb(254, 255, 255);
constexpr QRgb kAboutCyan = qRgb(204, 255, 255);

// The pictures drawn over the board, each at its control's place.
struct Placed
{
    const char* name;
    QRect place;
};

const Placed kButtons[] = {
    {"exit", {300, 8, 12, 11}},  {"small", {286, 8, 14, 11}},   {"move1", {272, 8, 13, 11}},
    {"move2", {272, 8, 13, 11}}, {"env", {215, 12, 8, 19}},     {"copy", {191, 15, 18, 16}},
    {"pick", {214, 38, 7, 14}},  {"sw_for", {192, 38, 16, 15}}, {"sw_back", {192, 38, 16, 15}},
};

const char* const kKnobs[] = {"knob_r", "knob_g", "knob_b"};

const QRect kSampleHole(QPoint(16, 15), QPoint(179, 51));

QRgb BottomLeft(const QImage& img)
{
    return img.pixel(0, img.height() - 1);
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        QTest::addRow("back") << "back" << QSize(320, 120) << false;
        for (const Placed& b : kButtons)
            QTest::addRow("%s", b.name) << b.name << b.place.size() << false;
        for (const char* knob : kKnobs)
            QTest::addRow("%s", knob) << knob << QSize(13, 17) << false;
        QTest::addRow("logo") << "logo" << QSize(157, 60) << false;
        QTest::addRow("icon") << "icon" << QSize(32, 32) << true;
        for (int s : {16, 48, 64, 128, 256}) {
            const QString name = QStringLiteral("icon-%1").arg(s);
            QTest::addRow("%s", qPrintable(name)) << name << QSize(s, s) << true;
        }
    }

    void sizes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        const QImage img = LoadPictureImage(name);
        QVERIFY2(!img.isNull(), qPrintable(name));
        QCOMPARE(img.size(), size);
        QCOMPARE(img.hasAlphaChannel(), alpha);
    }

    // The key colour makes the window see-through, so on the board it may only
    // form the rounded corners and the inside of the sample panel.
    void backKeyColourOnlyInCornersAndSamplePanel()
    {
        const QImage back = LoadPictureImage(QStringLiteral("back"));
        QCOMPARE(BottomLeft(back), kWindowKey);
        for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 119), QPoint(319, 119)})
            QCOMPARE(back.pixel(corner), kWindowKey);
        const QPoint inside[] = {{20, 20},  {97, 33}, {175, 47}, {16, 33},
                                 {179, 33}, {97, 15}, {97, 51}};
        for (const QPoint p : inside)
            QVERIFY2(back.pixel(p) == kWindowKey,
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        // The panel's border closes the hole on every side.
        const QPoint border[] = {{15, 33}, {180, 33}, {97, 14}, {97, 52}};
        for (const QPoint p : border)
            QVERIFY2(back.pixel(p) != kWindowKey,
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));

        const QRect corners[] = {{0, 0, 8, 8}, {312, 0, 8, 8}, {0, 112, 8, 8}, {312, 112, 8, 8}};
        for (int y = 0; y < back.height(); ++y) {
            for (int x = 0; x < back.width(); ++x) {
                if (back.pixel(x, y) != kWindowKey)
                    continue;
                const bool allowed = kSampleHole.contains(x, y) ||
                                     std::any_of(std::begin(corners), std::end(corners),
                                                 [&](const QRect& r) { return r.contains(x, y); });
                QVERIFY2(allowed, qPrintable(QStringLiteral("key at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void tracksAreDarkLines_data()
    {
        QTest::addColumn<int>("top");
        QTest::addRow("red") << 70;
        QTest::addRow("green") << 84;
        QTest::addRow("blue") << 98;
    }

    void tracksAreDarkLines()
    {
        QFETCH(int, top);
        const QImage back = LoadPictureImage(QStringLiteral("back"));
        for (int y = top; y <= top + 2; ++y) {
            for (int x = 46; x <= 300; ++x) {
                const QRgb c = back.pixel(x, y);
                QVERIFY(c != kWindowKey);
                QVERIFY2(qGray(c) < 64, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    // A button picture sits over the same spot of the board: its see-through
    // colour must occur only in its bottom-left pixel, its other corners must
    // match the board, or the picture shows as a patch, and it must not hold the
    // window's key colour.
    void buttonsBlendWithBoard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        for (const Placed& b : kButtons)
            QTest::addRow("%s", b.name) << b.name << b.place;
    }

    void buttonsBlendWithBoard()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        const QImage back = LoadPictureImage(QStringLiteral("back"));
        const QImage pic = LoadPictureImage(name);
        const QRgb key = BottomLeft(pic);
        QVERIFY(key != kWindowKey);
        int keyPixels = 0;
        for (int y = 0; y < pic.height(); ++y) {
            for (int x = 0; x < pic.width(); ++x) {
                keyPixels += pic.pixel(x, y) == key;
                // That would be a hole through to the desktop.
                QVERIFY(pic.pixel(x, y) != kWindowKey);
            }
        }
        QCOMPARE(keyPixels, 1);
        const int r = pic.width() - 1;
        QCOMPARE(pic.pixel(0, 0), back.pixel(place.topLeft()));
        QCOMPARE(pic.pixel(r, 0), back.pixel(place.topRight()));
        QCOMPARE(pic.pixel(r, pic.height() - 1), back.pixel(place.bottomRight()));
        QVERIFY(back.pixel(place.bottomLeft()) != kWindowKey);
    }

    // The button's normal look differs from the pressed look under it, or the
    // press would show nothing; the dark pin alone is the background's own.
    void buttonsDifferFromPressedLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("likeBoard");
        for (const Placed& b : kButtons)
            QTest::addRow("%s", b.name) << b.name << b.place << (qstrcmp(b.name, "move2") == 0);
    }

    void buttonsDifferFromPressedLook()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(bool, likeBoard);
        const QImage board = LoadPictureImage(QStringLiteral("back")).copy(place);
        QImage pic = LoadPictureImage(name);
        pic.setPixel(0, pic.height() - 1, board.pixel(0, board.height() - 1));
        QCOMPARE(samePixels(pic, board), likeBoard);
    }

    void knobsAreTransparentAround_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* knob : kKnobs)
            QTest::addRow("%s", knob) << knob;
    }

    void knobsAreTransparentAround()
    {
        QFETCH(QString, name);
        const QImage knob = LoadPictureImage(name);
        const QRgb key = BottomLeft(knob);
        for (const QPoint corner : {QPoint(0, 0), QPoint(12, 0), QPoint(12, 16)})
            QCOMPARE(knob.pixel(corner), key);
        // The value mark in the middle column is solid.
        for (int y = 2; y <= 14; ++y)
            QVERIFY(knob.pixel(6, y) != key);
    }

    void logoStandsOnAboutColour()
    {
        const QImage logo = LoadPictureImage(QStringLiteral("logo"));
        QCOMPARE(BottomLeft(logo), kAboutCyan);
        // The lettering is there and is not itself see-through.
        int letters = 0;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x)
                letters += logo.pixel(x, y) != kAboutCyan;
        QVERIFY(letters > logo.width() * logo.height() / 5);
    }

    void loadPictureMasksExactlyTheKeyColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("back") << "back";
        for (const Placed& b : kButtons)
            QTest::addRow("%s", b.name) << b.name;
        for (const char* knob : kKnobs)
            QTest::addRow("%s", knob) << knob;
        QTest::addRow("logo") << "logo";
    }

    void loadPictureMasksExactlyTheKeyColour()
    {
        QFETCH(QString, name);
        const QImage raw = LoadPictureImage(name);
        const QPixmap pixmap = LoadPicture(name);
        QCOMPARE(pixmap.size(), raw.size());
        const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb key = BottomLeft(raw);
        int hidden = 0;
        for (int y = 0; y < raw.height(); ++y) {
            for (int x = 0; x < raw.width(); ++x) {
                const QRgb r = raw.pixel(x, y);
                const QRgb s = shown.pixel(x, y);
                if (r == key) {
                    QCOMPARE(qAlpha(s), 0);
                    ++hidden;
                } else {
                    QCOMPARE(qAlpha(s), 255);
                    QCOMPARE(s, r);
                }
            }
        }
        QVERIFY(hidden >= 1);
    }

    // The icons are drawn with their own soft edges; a key colour would cut them.
    void loadPictureKeepsIconAlpha()
    {
        const QImage raw = LoadPictureImage(QStringLiteral("icon"));
        const QImage shown =
            LoadPicture(QStringLiteral("icon")).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(samePixels(shown, raw.convertToFormat(QImage::Format_ARGB32)));
        QCOMPARE(qAlpha(BottomLeft(shown)), 0);
    }

    void unknownPictureIsNull()
    {
        QVERIFY(LoadPictureImage(QStringLiteral("no-such-picture")).isNull());
        QVERIFY(LoadPicture(QStringLiteral("no-such-picture")).isNull());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
