// The About window: the program's picture, its version and the credits.
#pragma once

#include <QDialog>
#include <QImage>

class Dialogs;
class QFrame;
class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT

  public:
    // Its button runs through the guard of `dialogs`.
    explicit TfrmAbout(Dialogs& dialogs, QWidget* parent = nullptr);

    // Starts decoding the stored picture on another thread while the application and the main
    // window are built; the next About window takes it instead of decoding its own.
    static void preparePicture();
    // The picture stored with the program; a null image when it cannot be decoded.
    static QImage picture();
    // Decodes JPEG data; a damaged picture gives a null image.
    static QImage decodePicture(const QByteArray& jpeg);

  private:
    void btnOKClick();

    QFrame* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* btnOK = nullptr;
};
