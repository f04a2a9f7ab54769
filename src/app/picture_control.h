// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <QWidget>
#include <memory>
#include <string>

namespace app {

// The picture of a picture control: it holds a bitmap, created empty the first time it is asked for.
class TPicture {
public:
    image::TBitmap& Bitmap();
    bool HasBitmap() const { return m_bitmap != nullptr; }
    // Writes the bitmap as a BMP file; a picture that holds no bitmap writes nothing and reports nothing.
    void SaveToFile(const std::string& path) const;

private:
    std::unique_ptr<image::TBitmap> m_bitmap;
};

// A picture control: shows its picture's bitmap at its top-left corner, unscaled, clipped to the
// control. The bitmap is created empty the first time it is asked for; handlers size it, draw into it
// and save it, then call Changed() so the control repaints once the handler has returned.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture() { return m_picture; }
    const TPicture& Picture() const { return m_picture; }
    void Changed() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPicture m_picture;
};

} // namespace app
