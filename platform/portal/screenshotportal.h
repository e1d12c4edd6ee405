#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QImage>
#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// Why a screenshot through the portal gave no picture.
enum class PortalFailure
{
    None,
    NoPortal,   // nobody answers for the portal on the session bus
    NotOffered, // the portal runs but has no Screenshot interface
    Cancelled,  // answer 1: the user said no
    Failed,     // answer 2, or an answer without a picture
    NoAnswer,   // nothing within the bound
    PortalLeft, // the portal left the bus, or handed its name on, before it answered
    Unreadable, // the answer's file is missing or not a picture
    AllBlack,   // a picture with no lit pixel: the compositor showed us nothing
};

// One non-interactive screenshot through org.freedesktop.portal.Screenshot. The
// portal answers later, with a signal on a request object; while it works the
// application's windows keep painting, but user input waits until the answer
// is in, so nothing the user does can start a second pick or act on a window
// behind the picker before it is shown.
//
// The portal writes the picture into a file and names it in its answer. Once
// read, the program removes that file when it is a plain file written after the
// request was sent: such a file exists only because this program asked (one per
// pick, in the user's Pictures folder on some desktops). A file older than the
// request, or a link, was not made for it and is left alone. A request given up
// at the bound is not closed: its answer, whenever it comes while the program
// runs, has its file removed by the same rule.
class PortalRequest;

class ScreenshotPortal
{
public:
    // The portal usually answers within a second. Past this the pick ends with
    // the capture failure rather than leave the program deaf to input.
    static constexpr std::chrono::milliseconds kAnswerBound{10000};
    // A desktop that asks the user first: GNOME's portal waits 25 s for the
    // answer to its question, then gives up without a word. The wait outlasts
    // it, so that any answer the user gives in that time is taken.
    static constexpr std::chrono::milliseconds kQuestionBound{30000};
    // The desktop's own colour picker waits for the user's click without end;
    // this only keeps a portal that never answers from holding the program.
    static constexpr std::chrono::milliseconds kPickBound{600000};

    explicit ScreenshotPortal(QDBusConnection bus, std::chrono::milliseconds bound = kAnswerBound);

    // Every output as the compositor shows it, in the picture's own pixels.
    // bound replaces the one given at construction for this request.
    std::optional<QImage> takeDesktop(std::optional<std::chrono::milliseconds> bound = {});

    // The colour the user picks with the desktop's own picker (the portal's
    // PickColor); nothing when the user cancels (Cancelled) or it fails.
    std::optional<QColor> pickColor(std::chrono::milliseconds bound = kPickBound);

    // Why the last takeDesktop() failed; None after a picture.
    PortalFailure lastFailure() const { return m_failure; }
    // Of the last takeDesktop(): from sending the request to the answer (the
    // portal's time), and from the answer to the decoded picture (ours).
    std::chrono::nanoseconds lastAnswerTime() const { return m_answerTime; }
    std::chrono::nanoseconds lastReadTime() const { return m_readTime; }

private:
    // Sends one request to the Screenshot interface and waits for its answer
    // within bound. The request comes back answered, or nothing with the
    // failure set; a request given up at the bound lives on (see above).
    std::unique_ptr<PortalRequest> ask(const QString& method, QVariantMap options,
                                       std::chrono::milliseconds bound);
    std::optional<QImage> readAnswer(const QString& uri, const QDateTime& requested);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_bound;
    PortalFailure m_failure = PortalFailure::None;
    std::chrono::nanoseconds m_answerTime{0};
    std::chrono::nanoseconds m_readTime{0};
};

} // namespace platform
