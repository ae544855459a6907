/*
 * Turns one or more finished studies into a single HTML page with a facts table and charts drawn
 * as inline SVG, so the page needs no script or other file. Html walks the studies once, gathering
 * each one's daily summaries, win rates, money flows and ad counts into line series and bar rows,
 * and then hands those to LineChart and BarChart. Studies and names are matched by index, and that
 * index also picks colours and makes each study after the first dashed. Both chart helpers scale
 * to the data they get and still return a valid figure when it is empty.
 */
#include "app/sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "app/sim/SimStudy.h"

namespace vestara {

namespace {

// Users take the index modulo 8, so a ninth series or study gets the first colour again. A change
// in the length must be matched in each of those places.
const char* const kColours[] = {"#3b6fd8", "#d8443b", "#2f9e57", "#b06bd1", "#d89a1e", "#1fa3a8", "#7a7a7a", "#c2557e"};

// One line of a chart with its legend entry. The band is optional: low and high stay empty for a
// plain line, and otherwise need equal sizes to be drawn.
struct Series {
    std::string name;
    std::string colour;
    bool dashed = false;
    std::vector<std::pair<double, double>> points;
    std::vector<std::pair<double, double>> low, high;  // a band under the line (same x as points)
};

// Makes text fit for HTML content and double-quoted attributes. Working character by character
// keeps the & of an entity just written from being escaped again: "a<b" becomes "a&lt;b".
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Large values whole (47662, not 4.766e+04), small ones to four significant digits.
std::string Num(double v) {
    std::ostringstream out;
    if (std::abs(v) >= 1000) {
        out << std::fixed;
        out.precision(0);
    } else {
        // The default format drops trailing zeros: 0.5 stays 0.5, while 0.123456 becomes 0.1235.
        out.precision(4);
    }
    out << v;
    return out.str();
}

// A line chart with axes, ticks, bands and a legend.
std::string LineChart(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                      const std::vector<Series>& series, std::optional<double> yMax = std::nullopt) {
    // The margins leave a plot 460 wide (820 - 60 - 300) and 230 high (300 - 30 - 40). The wide
    // right margin holds the legend.
    constexpr double W = 820, H = 300, L = 60, R = 300, T = 30, B = 40;
    // x0 and x1 start inverted so that the first point sets both, and so that x0 > x1 afterwards
    // means there were no points. y1 starts at 0 because the vertical axis begins at zero.
    double x0 = 1e300, x1 = -1e300, y1 = 0;
    for (const Series& s : series) {
        for (const auto& p : s.points) {
            x0 = std::min(x0, p.first), x1 = std::max(x1, p.first), y1 = std::max(y1, p.second);
        }
        // The upper edge of the band counts towards the height, or the shading could rise above
        // the plot.
        for (const auto& p : s.high) y1 = std::max(y1, p.second);
    }
    // A given maximum replaces the one found in the data, which fixes the scale whatever the
    // values are.
    if (yMax) y1 = *yMax;
    // These three lines keep the divisions in X and Y away from zero: no points give the range 0
    // to 1, a single x is widened by 1, and an all-zero chart gets a height of 1.
    if (x0 > x1) x0 = 0, x1 = 1;
    if (x1 == x0) x1 = x0 + 1;
    if (y1 <= 0) y1 = 1;
    auto X = [&](double x) { return L + (x - x0) / (x1 - x0) * (W - L - R); };
    // SVG's y grows downwards, so values are subtracted from the bottom: 0 lands at 260 and y1 at
    // 30.
    auto Y = [&](double y) { return H - B - y / y1 * (H - T - B); };
    std::ostringstream svg;
    svg << "<figure><figcaption>" << Escape(title) << "</figcaption><svg viewBox=\"0 0 " << W << ' ' << H
        << "\" width=\"" << W << "\" height=\"" << H << "\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"11\">";
    svg << "<line x1=\"" << L << "\" y1=\"" << H - B << "\" x2=\"" << W - R << "\" y2=\"" << H - B << "\" stroke=\"#444\"/>";
    svg << "<line x1=\"" << L << "\" y1=\"" << T << "\" x2=\"" << L << "\" y2=\"" << H - B << "\" stroke=\"#444\"/>";
    // Five grid lines at quarters of the maximum: for y1 = 40 they are labelled 0, 10, 20, 30 and
    // 40.
    for (int i = 0; i <= 4; ++i) {
        const double y = y1 * i / 4;
        svg << "<line x1=\"" << L << "\" y1=\"" << Y(y) << "\" x2=\"" << W - R << "\" y2=\"" << Y(y)
            << "\" stroke=\"#ddd\"/><text x=\"" << L - 6 << "\" y=\"" << Y(y) + 4 << "\" text-anchor=\"end\">" << Num(y) << "</text>";
    }
    // Days and levels are whole: a tick on every whole step that keeps them apart.
    const double xStep = std::max(1.0, std::ceil((x1 - x0) / 10));
    // For days 1 to 30 the step is ceil(29 / 10) = 3, giving 1, 4, 7 and so on to 28. The small
    // slack keeps the last tick from being lost to rounding.
    for (double x = std::ceil(x0); x <= x1 + 1e-9; x += xStep)
        svg << "<text x=\"" << X(x) << "\" y=\"" << H - B + 16 << "\" text-anchor=\"middle\">" << Num(x) << "</text>";
    svg << "<text x=\"" << (L + W - R) / 2 << "\" y=\"" << H - 6 << "\" text-anchor=\"middle\">" << Escape(xLabel)
        << "</text><text x=\"14\" y=\"" << (T + H - B) / 2 << "\" transform=\"rotate(-90 14 " << (T + H - B) / 2
        << ")\" text-anchor=\"middle\">" << Escape(yLabel) << "</text>";
    int row = 0;
    for (const Series& s : series) {
        // The outline runs along the upper edge from left to right and back along the lower edge
        // from right to left; with both in the same direction the polygon would cross itself. A
        // band with unequal edges is left out.
        if (!s.low.empty() && s.low.size() == s.high.size()) {
            svg << "<polygon fill=\"" << s.colour << "\" fill-opacity=\"0.15\" stroke=\"none\" points=\"";
            for (const auto& p : s.high) svg << X(p.first) << ',' << Y(p.second) << ' ';
            for (auto it = s.low.rbegin(); it != s.low.rend(); ++it) svg << X(it->first) << ',' << Y(it->second) << ' ';
            svg << "\"/>";
        }
        svg << "<polyline fill=\"none\" stroke=\"" << s.colour << "\" stroke-width=\"2\""
            << (s.dashed ? " stroke-dasharray=\"6 4\"" : "") << " points=\"";
        for (const auto& p : s.points) svg << X(p.first) << ',' << Y(p.second) << ' ';
        svg << "\"/>";
        // The circles carry the hover text, and they also make a series of one point visible,
        // since a polyline needs two points to draw a line.
        for (const auto& p : s.points)
            svg << "<circle cx=\"" << X(p.first) << "\" cy=\"" << Y(p.second) << "\" r=\"2.5\" fill=\"" << s.colour
                << "\"><title>" << Escape(s.name) << ": " << Num(p.first) << ", " << Num(p.second) << "</title></circle>";
        // Legend rows are 14 apart from the top of the plot: 30, 44, 58. A series without points
        // still takes a row.
        const double ly = T + 14 * row++;
        svg << "<line x1=\"" << W - R + 10 << "\" y1=\"" << ly << "\" x2=\"" << W - R + 30 << "\" y2=\"" << ly
            << "\" stroke=\"" << s.colour << "\" stroke-width=\"2\"" << (s.dashed ? " stroke-dasharray=\"6 4\"" : "")
            << "/><text x=\"" << W - R + 34 << "\" y=\"" << ly + 4 << "\">" << Escape(s.name) << "</text>";
    }
    svg << "</svg></figure>\n";
    return svg.str();
}

// Horizontal bars: one group per label, one bar per study.
std::string BarChart(const std::string& title, const std::map<std::string, std::vector<double>>& rows,
                     const std::vector<std::string>& names) {
    constexpr double W = 820, L = 220, R = 80, bar = 12;
    // Each bar takes 12 and each group adds a gap of 8, so two studies give 32 per label and three
    // labels make H = 30 + 96 + 20 = 146. Counting at least one name and one row leaves space for
    // the text of an empty chart.
    const double group = bar * static_cast<double>(std::max<size_t>(names.size(), 1)) + 8;
    const double H = 30 + group * static_cast<double>(std::max<size_t>(rows.size(), 1)) + 20;
    double top = 0;
    for (const auto& [label, values] : rows)
        for (double v : values) top = std::max(top, v);
    // Keeps the division below valid when there are no rows or the values are all zero.
    if (top <= 0) top = 1;
    std::ostringstream svg;
    svg << "<figure><figcaption>" << Escape(title) << "</figcaption><svg viewBox=\"0 0 " << W << ' ' << H
        << "\" width=\"" << W << "\" height=\"" << H << "\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"11\">";
    double y = 30;
    if (rows.empty()) svg << "<text x=\"" << L << "\" y=\"40\">nothing in this run</text>";
    for (const auto& [label, values] : rows) {
        svg << "<text x=\"" << L - 6 << "\" y=\"" << y + group / 2 << "\" text-anchor=\"end\">" << Escape(label) << "</text>";
        for (size_t i = 0; i < values.size(); ++i) {
            // The largest value fills 520 (820 - 220 - 80) and the others are in proportion: 25
            // against a top of 100 is 130 wide. The right margin holds the number after the bar.
            const double w = values[i] / top * (W - L - R);
            svg << "<rect x=\"" << L << "\" y=\"" << y + bar * static_cast<double>(i) << "\" width=\"" << w << "\" height=\""
                << bar - 2 << "\" fill=\"" << kColours[i % 8] << "\"><title>" << Escape(names[i]) << ": " << Num(values[i])
                << "</title></rect><text x=\"" << L + w + 4 << "\" y=\"" << y + bar * static_cast<double>(i) + 9 << "\">"
                << Num(values[i]) << "</text>";
        }
        y += group;
    }
    svg << "</svg></figure>\n";
    return svg.str();
}

}  // namespace

// names needs an entry for each study, in the same order. The result is the page as text; writing
// it to a file is left to the caller.
std::string SimReport::Html(const std::vector<const SimStudy*>& studies, const std::vector<std::string>& names) {
    std::vector<Series> level, winRate, cash, gems, ads;
    std::map<std::string, std::vector<double>> income, spend;
    std::ostringstream facts;
    for (size_t i = 0; i < studies.size(); ++i) {
        const SimStudy& study = *studies[i];
        const std::string& name = names[i];
        const std::string colour = kColours[i % 8];
        const bool dashed = i > 0;
        const std::vector<SimDaySummary> summaries = study.Summaries();
        Series lv{name + " median level", colour, dashed}, cs{name + " median cash", colour, dashed},
            gm{name + " median gems", colour, dashed};
        for (const SimDaySummary& s : summaries) {
            const double d = s.day + 1;  // days are counted from 1 for a reader
            // Point, low and high are added together for each day, which keeps the band the same
            // length as its line, as LineChart requires. Gems get no band.
            lv.points.push_back({d, s.levelMedian});
            lv.low.push_back({d, s.levelP10});
            lv.high.push_back({d, s.levelP90});
            cs.points.push_back({d, s.cashMedian});
            cs.low.push_back({d, s.cashP10});
            cs.high.push_back({d, s.cashP90});
            gm.points.push_back({d, s.gemsMedian});
        }
        level.push_back(lv);
        cash.push_back(cs);
        gems.push_back(gm);
        Series wr{name, colour, dashed};
        // Levels with a zero count are skipped, which avoids a division by zero and leaves a gap
        // instead of a false 0. The cast makes the division fractional: 7 of 10 is 0.7, not 0.
        for (const auto& [lvl, wins] : study.WinsByLevel())
            if (wins.second > 0) wr.points.push_back({static_cast<double>(lvl), static_cast<double>(wins.first) / wins.second});
        winRate.push_back(wr);
        // Money per player over the whole run, by placement.
        const double players = std::max<double>(1, static_cast<double>(study.players.size()));
        // The kind decides the chart and the label: one ending in _in is income and any other is
        // spending, while a cash prefix gives "cash: " and anything else "gems: ". So cash_in goes
        // to income under "cash: " plus the placement. Ads are skipped here and drawn by day
        // further down.
        for (const auto& [kind, byPlacement] : study.FlowTotals()) {
            if (kind == "ads") continue;
            auto& rows = kind.size() > 3 && kind.substr(kind.size() - 3) == "_in" ? income : spend;
            for (const auto& [placement, amount] : byPlacement) {
                std::vector<double>& v = rows[(kind.rfind("cash", 0) == 0 ? "cash: " : "gems: ") + placement];
                // Gives the row one slot per study before v[i] is written. A placement found only
                // in the second study then has 0 for the first, and its bar keeps the right name
                // and colour.
                v.resize(studies.size(), 0);
                v[i] = static_cast<double>(amount) / players;
            }
        }
        std::map<std::string, Series> byPlacement;
        // Each study starts three colours further on, so the first ad lines of two studies differ
        // in colour as well as in dashes.
        int colourAt = static_cast<int>(i) * 3;
        for (const auto& [day, counts] : study.AdsByDay())
            for (const auto& [placement, count] : counts) {
                // try_emplace keeps a series that already exists, so later days add points to it
                // and only a new placement uses up a colour. A day without an entry for a
                // placement adds no point, and the line runs straight across it.
                auto [it, made] = byPlacement.try_emplace(placement, Series{name + " " + placement, kColours[colourAt % 8], dashed});
                if (made) ++colourAt;
                it->second.points.push_back({static_cast<double>(day + 1), static_cast<double>(count) / players});
            }
        for (auto& [placement, s] : byPlacement) ads.push_back(s);
        int64_t played = 0, joined = 0, results = 0;
        for (const SimDay& d : study.days) {
            played += d.wins + d.losses;
            joined += d.eventsJoined;
            results += static_cast<int64_t>(d.eventRanks.size());
        }
        // The cells must stay in the order of the table header written below. The two end values
        // come from the last summary, or are 0 for a study with no days.
        facts << "<tr><td>" << Escape(name) << "</td><td>" << study.players.size() << "</td><td>" << summaries.size()
              << "</td><td>" << played << "</td><td>" << study.stuckPlayers.size() << "</td><td>"
              << study.updateRequiredPlayers.size() << "</td><td>" << joined << "</td><td>" << results << "</td><td>"
              << (summaries.empty() ? 0 : summaries.back().levelMedian) << "</td><td>"
              << Num(summaries.empty() ? 0 : summaries.back().cashMedian) << "</td></tr>";
    }
    for (auto* rows : {&income, &spend})
        for (auto& [label, v] : *rows) v.resize(studies.size(), 0);

    std::ostringstream html;
    html << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vestara economy: ";
    for (size_t i = 0; i < names.size(); ++i) html << (i ? " vs " : "") << Escape(names[i]);
    html << "</title><style>body{font-family:sans-serif;margin:24px;color:#222}figure{margin:18px 0}"
            "figcaption{font-weight:bold;margin-bottom:4px}table{border-collapse:collapse}"
            "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}td:first-child{text-align:left}"
            "p.note{color:#555;max-width:640px}</style></head><body>";
    html << "<h1>Economy study</h1><table><tr><th>run</th><th>players</th><th>days</th><th>matches</th><th>stuck</th>"
            "<th>stopped by a required update</th><th>events joined</th><th>event results</th><th>median level at the end</th><th>median cash at the end</th></tr>"
         << facts.str() << "</table>";
    // The note names the first two studies only, and is left out for a single study, where there
    // is nothing to tell apart.
    if (studies.size() > 1) html << "<p class=\"note\">" << Escape(names[0]) << " is drawn solid, " << Escape(names[1]) << " dashed.</p>";
    html << LineChart("Level by day (median, shaded from the 10th to the 90th percentile)", "day", "level", level);
    // The axis is fixed at 1.0, so a study with low win rates is not stretched to look like a high
    // one.
    html << LineChart("Win rate by level (matches played at that level)", "level", "win rate", winRate, 1.0);
    html << LineChart("Cash by day (median, shaded from the 10th to the 90th percentile)", "day", "cash", cash);
    html << LineChart("Gems by day (median)", "day", "gems", gems);
    html << BarChart("Income by source (per player, whole run)", income, names);
    html << BarChart("Spend by sink (per player, whole run)", spend, names);
    html << LineChart("Ads watched per player per day, by placement", "day", "ads", ads);
    html << "</body></html>\n";
    return html.str();
}

}  // namespace vestara
