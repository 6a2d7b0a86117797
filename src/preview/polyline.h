// SPDX-License-Identifier: MIT
#pragma once

// A polyline thinned for drawing: the fewest points that stay within a tolerance of the whole,
// so that a flat top or a settled bit costs one segment instead of hundreds.

#include <vector>

namespace preview {

struct SPixelPoint {
    double dX;
    double dY;
};

// The points of the polyline that keep every dropped point within dTolerance of the segment
// that replaces it (Ramer-Douglas-Peucker); the first and last point always stay.
std::vector<SPixelPoint> Thinned(const std::vector<SPixelPoint>& points, double dTolerance);

}  // namespace preview
