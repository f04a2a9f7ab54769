#include "app/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <utility>

namespace app {

namespace {

// Hands every request to QIcon(fileName), made at the first request that needs the picture.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(QString fileName) : m_fileName(std::move(fileName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The rectangle is already the icon's own size and place; centring it again moves nothing.
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }

    // QIcon asks for size × scale device pixels; the icon is asked for the same size at that scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(scale > 1.0 ? size / scale : size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }

    QString iconName() override { return Icon().name(); }

    bool isNull() override { return m_icon != nullptr && m_icon->isNull(); }

    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    DeferredIconEngine(const DeferredIconEngine& other)
        : QIconEngine(other), m_fileName(other.m_fileName),
          m_icon(other.m_icon != nullptr ? std::make_unique<QIcon>(*other.m_icon) : nullptr) {}

    const QIcon& Icon() {
        if (m_icon == nullptr) {
            m_icon = std::make_unique<QIcon>(m_fileName);
        }
        return *m_icon;
    }

    QString m_fileName;
    std::unique_ptr<QIcon> m_icon;
};

} // namespace

QIcon DeferredIcon(const QString& fileName) {
    return QIcon(new DeferredIconEngine(fileName));
}

} // namespace app
