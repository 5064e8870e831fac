// Sheets of pictures of a body: one layer group from the front, the right side and the back, alone or beside the same
// views of another body.
#pragma once

#include "tools/content/pictures/pictures.h"
#include "tools/pictures/layer_groups.h"

namespace soma::pictures {

inline constexpr content::Viewpoint kSheetViews[] = {content::Viewpoint::Front, content::Viewpoint::Right,
                                                     content::Viewpoint::Back};

// The parts of the group, as the studio draws them.
std::vector<content::PicturePart> PartsOf(std::span<const BodyPart> body, const LayerGroup& group);

// Everything the parts take up; none for no parts.
std::optional<Bounds> BoundsOf(std::span<const BodyPart> body);

// The views in a row, each framed on `frame` so that every sheet of one body has the same scale; with a credit, each
// view carries it.
Image BodySheet(content::PictureStudio& studio, std::span<const content::PicturePart> parts, const Bounds& frame,
                const std::string& credit = {});

// Each view of ours beside the same view of the other body, both at one scale; the other's pictures carry its credit.
Image ComparisonSheet(content::PictureStudio& studio, std::span<const content::PicturePart> ours,
                      std::span<const content::PicturePart> theirs, const Bounds& frame, const std::string& credit);

} // namespace soma::pictures
