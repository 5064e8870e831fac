// The colours of pins for screens that draw their own: blue while normal, grey once visited.
#pragma once

#include "model/pins/pin_marker.h"

namespace soma {

class IAnnotationColours {
public:
    virtual ~IAnnotationColours() = default;

    virtual Color NormalColourA() const = 0;
    virtual Color NormalColourB() const = 0;
    virtual Color VisitedColourA() const = 0;
    virtual Color VisitedColourB() const = 0;
};

// The same blue and grey as the pins themselves.
class AnnotationColours final : public IAnnotationColours {
public:
    Color NormalColourA() const override { return pin_look::kNormalColour; }
    Color NormalColourB() const override { return pin_look::kNormalColour; }
    Color VisitedColourA() const override { return pin_look::kVisitedColour; }
    Color VisitedColourB() const override { return pin_look::kVisitedColour; }
};

} // namespace soma
