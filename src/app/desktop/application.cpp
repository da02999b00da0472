#include "application.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <functional>
#include <utility>

#include "version.h"

namespace application {

namespace {

// An icon whose pictures are made by `load` when they are first needed.
class DeferredIconEngine : public QIconEngine {
  public:
    explicit DeferredIconEngine(std::function<QIcon()> load) : load_(std::move(load)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return loaded().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

  private:
    const QIcon& loaded() {
        if (!loaded_) {
            icon_ = load_();
            loaded_ = true;
        }
        return icon_;
    }

    std::function<QIcon()> load_;
    QIcon icon_;
    bool loaded_ = false;
};

class DeferredIconStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (option) return QProxyStyle::standardIcon(which, option, widget);
        // The icon may outlive the style, and the widget that asked: the style is asked again
        // without it.
        QPointer<QStyle> style(baseStyle());
        return QIcon(new DeferredIconEngine(
            [style, which] { return style ? style->standardIcon(which) : QIcon(); }));
    }
};

}  // namespace

QIcon icon() {
    return QIcon(new DeferredIconEngine([] {
        // Every size drawn for the desktop: X11 takes the window icon's sizes from here, and a
        // 256-pixel one alone is too large for it to send.
        QIcon sizes;
        for (int side : {16, 24, 32, 48, 64, 128, 256}) {
            sizes.addFile(
                QStringLiteral(":/resources/icons/hicolor/%1x%1/apps/vandrel.png").arg(side),
                QSize(side, side));
        }
        return sizes;
    }));
}

void describe() {
    QApplication::setApplicationName(QStringLiteral("Vandrel"));
    QApplication::setApplicationVersion(QStringLiteral(VANDREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vandrel.Vandrel"));
    QApplication::setWindowIcon(icon());
    QApplication::setStyle(new DeferredIconStyle);
}

}  // namespace application
