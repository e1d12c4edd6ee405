#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The About box: the logo and the version, closed by its OK button.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    // mainWindow is the window the box is centred over; the box itself is a
    // top-level window of the application.
    explicit TAboutForm(QWidget* mainWindow);

    QLabel* Image1 = nullptr;
    QLabel* lbl_Version = nullptr;
    QPushButton* btn_OK = nullptr;

    // "Version " and the program's version numbers.
    static QString VersionText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();

    QPointer<QWidget> m_mainWindow;
};
