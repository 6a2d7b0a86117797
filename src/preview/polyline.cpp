// SPDX-License-Identifier: MIT
#include "preview/polyline.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace preview {

namespace {

// The distance of p from the segment a-b.
double distance(const SPixelPoint& p, const SPixelPoint& a, const SPixelPoint& b) {
    const double dx = b.dX - a.dX;
    const double dy = b.dY - a.dY;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.dX - a.dX) * dx + (p.dY - a.dY) * dy) / length2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(p.dX - (a.dX + t * dx), p.dY - (a.dY + t * dy));
}

}  // namespace

std::vector<SPixelPoint> Thinned(const std::vector<SPixelPoint>& points, double dTolerance) {
    if (points.size() < 3) return points;
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    // Ranges still to split, first and last index; a stack instead of recursion, so that no
    // input runs the stack out.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, points.size() - 1}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        double farthest = 0.0;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = distance(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest > dTolerance) {
            keep[at] = true;
            ranges.emplace_back(first, at);
            ranges.emplace_back(at, last);
        }
    }
    std::vector<SPixelPoint> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (keep[i]) out.push_back(points[i]);
    }
    return out;
}

}  // namespace preview
