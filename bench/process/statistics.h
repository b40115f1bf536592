#pragma once

#include <algorithm>
#include <vector>

namespace quorvel::bench {

// The middle and the ends of a set of measurements.
struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
    std::size_t count = 0;
};

inline Summary Summarize(std::vector<double> values) {
    Summary summary;
    summary.count = values.size();
    if (values.empty()) {
        return summary;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    summary.median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    summary.min = values.front();
    summary.max = values.back();
    return summary;
}

// The value below which the given share of the measurements lie (0 ≤ share ≤ 1), between the
// two nearest ones.
inline double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const double place = share * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(place);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (place - static_cast<double>(below)) * (values[above] - values[below]);
}

// The ratio of each round: ours over theirs, both measured in that round. A machine's load
// drifts over a run; a round's two measurements share it, which the medians of two whole
// series do not.
inline std::vector<double> PairedRatios(const std::vector<double>& ours,
                                        const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        if (theirs[i] > 0) {
            ratios.push_back(ours[i] / theirs[i]);
        }
    }
    return ratios;
}

// The paired ratios' median and the interval from their 10th to their 90th percentile.
struct RatioSummary {
    double median = 0;
    double low = 0;
    double high = 0;
    std::size_t rounds = 0;
};

inline RatioSummary SummarizeRatios(const std::vector<double>& ratios) {
    return {Summarize(ratios).median, Percentile(ratios, 0.1), Percentile(ratios, 0.9),
            ratios.size()};
}

// A goal of "at most limit" is met only when the whole interval lies below it and missed only
// when the whole interval lies above; an interval that holds the limit decides nothing.
inline const char* RatioVerdict(const RatioSummary& ratio, double limit) {
    if (ratio.high < limit) {
        return "met";
    }
    if (ratio.low > limit) {
        return "missed";
    }
    return "not decided";
}

} // namespace quorvel::bench
