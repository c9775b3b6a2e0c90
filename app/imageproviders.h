#pragma once

#include "resources/brand/brandpicture.h"

#include <QImage>
#include <QQuickImageProvider>

#include <functional>

// Draws the interface's monochrome icons ("image://icons/<name>/<colour>") in
// the colour the address names, so one SVG serves every theme and state.
class IconProvider : public QQuickImageProvider
{
public:
    IconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// Hands the interface the brand pictures ("image://brand/<name>", the PNG
// :/assets/brand/<name>.png), scaled to fit the requested size.
class BrandImageProvider : public QQuickImageProvider
{
public:
    BrandImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// Hands the learning screens their pictures ("image://learningart/<path>",
// the file :/<path> under learning/) decoded straight at the requested size:
// a world decoded at full size and scaled afterwards briefly holds 15 MB.
class LearningArtProvider : public QQuickImageProvider
{
public:
    LearningArtProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// The picture in `data` (WebP, or any format Qt reads) at the smallest size that
// covers `requested` with its own proportions, never above its own size; its
// own size when neither side is requested. Null when `data` is no picture.
QImage decodeCovering(const QByteArray &data, const QSize &requested);

// Hands the interface the pictures of the open image document
// ("image://document/original/<n>" and "image://document/translated/<n>").
class DocumentImageProvider : public QQuickImageProvider
{
public:
    // Returns the document's translated picture when asked for it, else its original.
    using Pictures = std::function<QImage(bool translated)>;

    explicit DocumentImageProvider(Pictures pictures);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    Pictures m_pictures;
};
