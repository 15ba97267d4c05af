// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a window shows, read two ways: the backing store its repaints went into, and a fresh
// drawing of the whole window. Tests of partial repaints compare the two.

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QtDebug>
#include <algorithm>
#include <cstring>

// What the window holds: its backing store, repaint by repaint, in device pixels. The offscreen
// platform keeps it as one image, the one a paint of the window draws into.
inline QImage held(QWidget &window)
{
    QPaintDevice *device = window.backingStore()->paintDevice();
    if (device->devType() == QInternal::Pixmap)
        return static_cast<QPixmap *>(device)->toImage().convertToFormat(QImage::Format_RGB32);
    if (device->devType() == QInternal::Image)
        return static_cast<QImage *>(device)->convertToFormat(QImage::Format_RGB32);
    qWarning() << "backing store of device type" << device->devType();
    return QImage();
}

// The whole window drawn afresh, children included.
inline QImage fresh(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Paints at once what the window was asked to repaint, and what that paint asked for in turn.
inline void paintPending()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The rows where two images differ; all of the taller one's when their sizes differ.
inline int differingRows(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return std::max(a.height(), b.height());
    int rows = 0;
    for (int y = 0; y < a.height(); ++y)
        rows += std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0;
    return rows;
}
