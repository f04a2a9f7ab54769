// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

namespace app {

// A group box drawn the classic way: an etched frame whose top line runs through the middle of the
// caption, the caption near the left on that line. The frame fills the box from the caption's middle
// down, so children placed at fixed coordinates inside the box stand within the frame (styles such as
// Fusion would put a caption row above the frame and start it lower).
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

    // Where the frame's top line lies, from the box's top edge.
    int FrameTop() const;
    // Where the caption is drawn.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace app
