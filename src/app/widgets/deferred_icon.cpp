// SPDX-License-Identifier: MIT
#include "app/widgets/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <utility>

namespace app {

namespace {

// Hands every request to the icon, made at the first request that needs the picture.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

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
        : QIconEngine(other), m_make(other.m_make),
          m_icon(other.m_icon != nullptr ? std::make_unique<QIcon>(*other.m_icon) : nullptr) {}

    const QIcon& Icon() {
        if (m_icon == nullptr) {
            m_icon = std::make_unique<QIcon>(m_make());
        }
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::unique_ptr<QIcon> m_icon;
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

QIcon DeferredIcon(const QString& fileName) {
    return DeferredIcon([fileName] { return QIcon(fileName); });
}

} // namespace app
