#include "About.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cstdint>
#include <future>
#include <system_error>
#include <utility>

#include "Dialogs.h"
#include "jpeg_image.h"
#include "version.h"
#include "window_metrics.h"

namespace {

std::future<QImage> prepared;

// The picture is stretched to its box as it is drawn, straight into the window, as a stretched
// picture is on Windows. Scaling it smoothly into a copy first, as a label with scaled contents
// does, took longer than all the rest of the window's first paint.
class StretchedPicture : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.drawPixmap(contentsRect(), pixmap());
    }
};

}  // namespace

TfrmAbout::TfrmAbout(Dialogs& dialogs, QWidget* parent) : QDialog(parent) {
    using window_metrics::place;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Vandrel"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(window_metrics::scaled(QSize(218, 377)));

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    place(Panel2, 8, 8, 201, 257);

    Image1 = new StretchedPicture(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    place(Image1, 1, 1, 199, 255);
    QImage image = prepared.valid() ? prepared.get() : picture();
    if (!image.isNull()) Image1->setPixmap(QPixmap::fromImage(std::move(image)));

    auto addLabel = [this](const char* name, const QString& text, int left, int top) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->move(window_metrics::scaled(left), window_metrics::scaled(top));
        label->adjustSize();
        return label;
    };
    Label6 =
        addLabel("Label6", tr("Version %1 final").arg(QStringLiteral(VANDREL_VERSION)), 68, 272);
    addLabel("Label1", tr("By the Vandrel developers"), 33, 288);
    addLabel("Label4", tr("Free software, MIT licence"), 33, 304);

    btnOK = new QPushButton(tr("&Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    place(btnOK, 68, 344, 75, 25);
    dialogs.connectGuarded(btnOK, &QPushButton::clicked, this, &TfrmAbout::btnOKClick, this);
    btnOK->setFocus();
    window_metrics::centerOnScreen(this);
}

void TfrmAbout::preparePicture() {
    try {
        prepared = std::async(std::launch::async, &picture);
    } catch (const std::system_error&) {
        // No thread to spare: the About window decodes its own.
    }
}

QImage TfrmAbout::picture() {
    QFile file(QStringLiteral(":/resources/about.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return decodePicture(file.readAll());
}

QImage TfrmAbout::decodePicture(const QByteArray& jpeg) {
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(jpeg.constData());
        QImage image;
        // Decoded straight into the image: its 32-bit layout is the decoder's 0xFFRRGGBB.
        jpeg_image::decode({bytes, static_cast<std::size_t>(jpeg.size())},
                           [&image](int width, int height) {
                               image = QImage(width, height, QImage::Format_RGB32);
                               return reinterpret_cast<std::uint32_t*>(image.bits());
                           });
        return image;
    } catch (const std::exception&) {
        // The window is shown without its picture.
        return {};
    }
}

void TfrmAbout::btnOKClick() { accept(); }
