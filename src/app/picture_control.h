// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <QWidget>

namespace app {

// A picture control: shows its picture's bitmap at its top-left corner, unscaled, clipped to the
// control. The bitmap is created empty the first time it is asked for; handlers size it, draw into it
// and save it, then call Changed() so the control repaints once the handler has returned.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    image::TPicture& Picture() { return m_picture; }
    const image::TPicture& Picture() const { return m_picture; }
    void Changed() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    image::TPicture m_picture;
};

} // namespace app
