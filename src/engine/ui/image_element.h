// A picture from the resources or from code, fitted into the element's content box and tinted by `image-tint`.
#pragma once

#include "engine/io/image.h"
#include "engine/ui/element.h"

namespace soma::ui {

class ImageElement final : public Element {
public:
    std::string_view TypeName() const override { return "Image"; }

    // A resource path; empty for none. A path that names no image shows nothing.
    const std::string& Source() const { return source; }
    void SetSource(std::string path);
    // A picture made or downloaded at run time, in place of the source.
    void SetImage(std::shared_ptr<const Image> picture);
    ImageFit Fit() const { return fit; }
    void SetFit(ImageFit value);
    // The picture shown, if there is one.
    const Image* Picture();

public:
    bool SetAttribute(std::string_view attribute, std::string_view value) override;

protected:
    bool HasMeasure() const override { return true; }
    Vec2 Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) override;
    void PaintContent(Canvas& canvas, const PaintInfo& info) override;

private:
    std::string source;
    std::shared_ptr<const Image> image;
    ImageFit fit = ImageFit::Contain;
};

} // namespace soma::ui
