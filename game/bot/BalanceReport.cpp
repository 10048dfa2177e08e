/*
 * Turns level results from autoplay runs into balance rows, checks those rows against target
 * bands, and writes them as CSV, Markdown, an SVG chart or a new targets file. SummariseLevel
 * folds the results of one level into a row, JudgeRows attaches the band and the reason a row
 * misses it, and the writers then only read what the row holds. JudgeRows therefore has to run
 * before the CSV, Markdown and SVG writers if bands are to appear; rows that were not judged print
 * empty band cells. ReadBalanceCsv brings measured rows back from text, so they can be judged
 * again or cut into new bands without playing. The functions share no state beyond the rows passed
 * between them.
 */
#include "game/bot/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Rounds to a set number of decimals, so 12.345 with one decimal gives "12.3". snprintf gets the
// buffer size, so a huge value is cut at 63 characters instead of running past the buffer.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Makes text fit for SVG content and attribute values. It copies character by character into a new
// string, so the ampersand of an entity just written is not escaped a second time: "a<b" becomes
// "a&lt;b".
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

/// "in", "out", or empty for a row judged against no band.
std::string Verdict(const BalanceRow& r) { return r.band ? (r.inBand() ? "in" : "out") : ""; }

// Gives for example "60-80 %, 20.0-35.5 s": win limits as whole percents, fight limits to a tenth
// of a second. A row without a band gives an empty table cell.
std::string BandText(const BalanceRow& r) {
    if (!r.band) return "";
    return Fixed(r.band->winMin, 0) + "-" + Fixed(r.band->winMax, 0) + " %, " + Fixed(r.band->fightMin, 1) + "-" +
           Fixed(r.band->fightMax, 1) + " s";
}

}  // namespace

// Judging rows and cutting bands need the report's rows, so they live with the report, not
// with the targets file's reader that the validator links.
void JudgeRows(std::vector<BalanceRow>& rows, const BalanceTargets& targets) {
    for (BalanceRow& row : rows) {
        // Both fields are cleared first, so judging the same rows again with other targets leaves
        // no band or reason from the earlier pass, even for a level the new targets don't cover.
        row.band.reset();
        row.outOfBand.clear();
        const BalanceBand* band = targets.find(row.level);
        if (!band) continue;
        // The row keeps its own copy of the band, so it stays valid after the targets are gone.
        row.band = *band;
        // With no runs there is no win rate or mean to compare, so the row gets its band and a
        // fixed reason instead of being measured against the limits.
        if (row.runs == 0) {
            row.outOfBand = "no runs";
            continue;
        }
        // The band's win limits are percents while winRate() is a fraction, hence the factor of
        // 100. Both limits belong to the band: with 60-80, a rate of exactly 60 or 80 passes.
        const float win = 100.0f * row.winRate();
        std::string why;
        if (win < band->winMin || win > band->winMax)
            why = "win rate " + Fixed(win, 0) + " % outside " + Fixed(band->winMin, 1) + "-" + Fixed(band->winMax, 1) +
                  " %";
        if (row.fightMean < band->fightMin || row.fightMean > band->fightMax)
            why += (why.empty() ? "" : ", ") + std::string("fight ") + Fixed(row.fightMean, 1) + " s outside " +
                   Fixed(band->fightMin, 1) + "-" + Fixed(band->fightMax, 1) + " s";
        // Holds one reason, or both joined by a comma when win rate and fight time each miss. It
        // stays empty for a row that meets its band.
        row.outOfBand = why;
    }
}

std::string BalanceTargetsJson(const std::vector<BalanceRow>& measured) {
    // One band a line, so a change to one level reads as a one-line difference.
    std::string out = "{\n  \"levels\": [\n";
    for (const BalanceRow& r : measured) {
        // Bands are cut one by one only for levels below the first generated one; those from there
        // on share the single fixed entry written after the loop. A level without runs has nothing
        // to base a band on and gets no entry.
        if (r.level < 0 || r.level >= kFirstGeneratedBandLevel || r.runs == 0) continue;
        // The basis takes the win rate in percent, like the band. The same numbers are written
        // next to the band as "measured", so a reader can see what its limits were derived from.
        const BandBasis basis{r.runs, 100.0f * r.winRate(), r.fightMean, r.fightSpread};
        const BalanceBand b = BandAround(r.level, basis);
        out += "    {\"first\": " + std::to_string(r.level) + ", \"last\": " + std::to_string(r.level) +
               ", \"winRate\": [" + Fixed(b.winMin, 1) + ", " + Fixed(b.winMax, 1) + "], \"fightSeconds\": [" +
               Fixed(b.fightMin, 1) + ", " + Fixed(b.fightMax, 1) +
               "], \"measured\": {\"runs\": " + std::to_string(basis.runs) +
               ", \"winRate\": " + Fixed(basis.winRate, 1) + ", \"fightMean\": " + Fixed(basis.fightMean, 2) +
               ", \"fightSd\": " + Fixed(basis.fightSd, 2) + "}},\n";
    }
    // The shared entry for the generated levels is written even when no level was measured. That
    // is why each line in the loop can end with a comma: this one always follows and closes the
    // list without one, which keeps the JSON valid.
    out += "    {\"first\": " + std::to_string(kFirstGeneratedBandLevel) +
           ", \"last\": " + std::to_string(kLastBandLevel) + ", \"winRate\": [" + Fixed(kGeneratedWinMin, 1) + ", " +
           Fixed(kGeneratedWinMax, 1) + "], \"fightSeconds\": [" + Fixed(kGeneratedFightMin, 1) + ", " +
           Fixed(kGeneratedFightMax, 1) + "]}\n  ]\n}\n";
    return out;
}

// Results of other levels are skipped, so the whole campaign's list can be passed in. Start gold,
// upgrade levels and the power bag are not set here and keep the row's defaults until the caller
// fills them.
BalanceRow SummariseLevel(int level, const std::vector<LevelResult>& runs) {
    BalanceRow row;
    row.level = level;
    // Sums are kept in double, because the spread comes from the difference of two large, close
    // numbers and float would lose too much of it.
    double fight = 0.0, fightSq = 0.0, gold = 0.0, units = 0.0, cards = 0.0;
    for (const LevelResult& r : runs) {
        if (r.level != level) continue;
        ++row.runs;
        if (r.won) ++row.wins;
        fight += r.fightTime;
        fightSq += static_cast<double>(r.fightTime) * r.fightTime;
        gold += r.goldEarned;
        units += r.unitsLeft;
        cards += r.cardsUsed;
    }
    // Returns before the divisions: a level without results yields a row with zero runs and
    // default means.
    if (row.runs == 0) return row;
    const double n = row.runs;
    row.fightMean = static_cast<float>(fight / n);
    // Standard deviation over all runs, as the mean of the squares less the square of the mean.
    // Fights of 20 and 30 s give 650 - 625 = 25, so a spread of 5 s. Rounding can push the
    // difference of equal times just below zero, and the max keeps the root from becoming NaN.
    row.fightSpread = static_cast<float>(std::sqrt(std::max(0.0, fightSq / n - (fight / n) * (fight / n))));
    row.goldMean = static_cast<float>(gold / n);
    row.unitsMean = static_cast<float>(units / n);
    row.cardsMean = static_cast<float>(cards / n);
    return row;
}

std::string BalanceCsv(const std::vector<BalanceRow>& rows) {
    std::string out =
        "stored_level,shown_level,runs,wins,win_rate,fight_mean_s,fight_sd_s,gold_mean,units_left_mean,cards_used_mean,"
        "start_gold,income_level,power_level,power_bag,win_band_min,win_band_max,fight_band_min_s,fight_band_max_s,"
        "band\n";
    // The cells must follow the header's order. The stored level is followed by the shown one,
    // which is one higher. Band win limits are divided by 100 to match the win_rate column.
    // Without a band, the three commas keep four empty cells, so the verdict still lands in the
    // last column.
    for (const BalanceRow& r : rows) {
        out += std::to_string(r.level) + "," + std::to_string(r.level + 1) + "," + std::to_string(r.runs) + "," +
               std::to_string(r.wins) + "," + Fixed(r.winRate(), 3) + "," + Fixed(r.fightMean, 2) + "," +
               Fixed(r.fightSpread, 2) + "," + Fixed(r.goldMean, 1) + "," + Fixed(r.unitsMean, 2) + "," +
               Fixed(r.cardsMean, 2) + "," + std::to_string(r.startGold) + "," + std::to_string(r.incomeLevel) + "," +
               std::to_string(r.powerLevel) + "," + std::to_string(r.powerBag) + "," +
               (r.band ? Fixed(r.band->winMin / 100.0, 3) + "," + Fixed(r.band->winMax / 100.0, 3) + "," +
                             Fixed(r.band->fightMin, 1) + "," + Fixed(r.band->fightMax, 1)
                       : std::string(",,,")) +
               "," + Verdict(r) + "\n";
    }
    return out;
}

// Reads back only the level, runs, wins, fight mean and spread; the other fields keep their
// defaults and any band columns are ignored. On failure it returns nullopt and names the line in
// error, which is left untouched on success. A text with just a header gives an empty list, not a
// failure.
std::optional<std::vector<BalanceRow>> ReadBalanceCsv(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    const auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(l);
        while (std::getline(row, cell, ',')) cells.push_back(cell);
        // getline yields no cell after a final comma, so "3,5," would split into two. The empty
        // third cell is added here; rows without a band end that way.
        if (!l.empty() && l.back() == ',') cells.emplace_back();
        return cells;
    };
    if (!std::getline(in, line)) {
        error = "line 1: empty";
        return std::nullopt;
    }
    const std::vector<std::string> header = split(line);
    // Columns are found by name, so their order may change and extra ones may be added. -1 marks a
    // missing column and is caught below, before it can serve as an index.
    const auto column = [&](const std::string& name) -> int {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? -1 : static_cast<int>(it - header.begin());
    };
    const int level = column("stored_level"), runs = column("runs"), wins = column("wins"),
              mean = column("fight_mean_s"), sd = column("fight_sd_s");
    for (const auto& [name, at] : {std::pair<const char*, int>{"stored_level", level},
                                   {"runs", runs},
                                   {"wins", wins},
                                   {"fight_mean_s", mean},
                                   {"fight_sd_s", sd}})
        if (at < 0) {
            error = std::string("line 1: no column ") + name;
            return std::nullopt;
        }
    std::vector<BalanceRow> rows;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        const std::vector<std::string> cells = split(line);
        BalanceRow r;
        // One handler covers a row that is too short (at throws), a cell that doesn't start with a
        // number, and a value out of range. The first bad row ends the reading, and no partial
        // list is returned.
        try {
            r.level = std::stoi(cells.at(level));
            r.runs = std::stoi(cells.at(runs));
            r.wins = std::stoi(cells.at(wins));
            r.fightMean = std::stof(cells.at(mean));
            r.fightSpread = std::stof(cells.at(sd));
        } catch (...) {
            error = "line " + std::to_string(number) + ": not a row of numbers";
            return std::nullopt;
        }
        if (r.runs < 0 || r.wins < 0 || r.wins > r.runs) {
            error = "line " + std::to_string(number) + ": wins must lie in 0..runs";
            return std::nullopt;
        }
        rows.push_back(r);
    }
    return rows;
}

std::string BalanceMarkdown(const std::vector<BalanceRow>& rows, const std::string& title) {
    std::string out = "# " + title + "\n\n";
    out +=
        "| stored | shown | runs | win rate | fight (s) | spread (s) | gold earned | units left | cards used | start "
        "gold | income | power | budget | band | in band |\n";
    out += "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---|\n";
    // Cells must keep the order and number of the header and alignment lines above; a new column
    // has to be added in all three places.
    for (const BalanceRow& r : rows) {
        out += "| " + std::to_string(r.level) + " | Level " + std::to_string(r.level + 1) + " | " +
               std::to_string(r.runs) + " | " + Fixed(100.0 * r.winRate(), 0) + " % | " + Fixed(r.fightMean, 1) +
               " | " + Fixed(r.fightSpread, 1) + " | " + Fixed(r.goldMean, 0) + " | " + Fixed(r.unitsMean, 1) + " | " +
               Fixed(r.cardsMean, 1) + " | " + std::to_string(r.startGold) + " | " + std::to_string(r.incomeLevel) +
               " | " + std::to_string(r.powerLevel) + " | " + std::to_string(r.powerBag) + " | " + BandText(r) + " | " +
               (r.band ? (r.inBand() ? "yes" : "**no**: " + r.outOfBand) : "") + " |\n";
    }
    // Only rows with a band count as judged, including those without runs. With 10 judged and 2
    // outside, the closing line reads "8 of 10"; with none judged it is left out.
    int judged = 0, outside = 0;
    for (const BalanceRow& r : rows) {
        judged += r.band ? 1 : 0;
        outside += r.band && !r.inBand() ? 1 : 0;
    }
    if (judged > 0)
        out += "\n" + std::to_string(judged - outside) + " of " + std::to_string(judged) +
               " levels in their band (first-try win rate and mean fight time).\n";
    return out;
}

std::string BalanceSvg(const std::vector<BalanceRow>& rows, const std::string& title) {
    // Layout: a title, the win-rate panel above the fight-time panel, a shared level axis.
    const int n = std::max<int>(1, static_cast<int>(rows.size()));
    const double left = 70, right = 20, top = 50, panel = 220, gap = 70, bottom = 70;
    // Width of one level's column, between 12 and 40 units: 10 levels get 40 each, 50 get 22, and
    // from 92 on the chart grows wider instead. n is at least 1, so an empty list doesn't divide
    // by zero.
    const double slot = std::max(12.0, std::min(40.0, 1100.0 / n));
    const double width = left + right + slot * n;
    const double height = top + panel + gap + panel + bottom;
    const double timeTop = top + panel + gap;
    // The time axis must hold the tallest whisker and band edge, and is rounded up to a multiple
    // of ten: a mean of 33.5 with a spread of 4 gives 40. Starting from 10 keeps the scale above
    // zero for ty below.
    float maxTime = 10.0f;
    for (const BalanceRow& r : rows) {
        maxTime = std::max(maxTime, r.fightMean + r.fightSpread);
        if (r.band) maxTime = std::max(maxTime, r.band->fightMax);
    }
    maxTime = std::ceil(maxTime / 10.0f) * 10.0f;

    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(width, 0) + "\" height=\"" + Fixed(height, 0) +
         "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"11\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + Fixed(width / 2, 0) + "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">" + Escape(title) +
         "</text>\n";

    // Grids and axis labels.
    for (int p = 0; p <= 100; p += 25) {
        // SVG's y grows downward, so values are subtracted from the panel's bottom edge: 25 % lies
        // at 270 - 55 = 215.
        const double y = top + panel - panel * p / 100.0;
        s += "<line x1=\"" + Fixed(left, 0) + "\" y1=\"" + Fixed(y, 1) + "\" x2=\"" + Fixed(width - right, 0) +
             "\" y2=\"" + Fixed(y, 1) + "\" stroke=\"#ddd\"/>\n";
        s += "<text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + Fixed(y + 4, 1) + "\" text-anchor=\"end\">" +
             std::to_string(p) + " %</text>\n";
    }
    for (int k = 0; k <= 4; ++k) {
        const double v = maxTime * k / 4.0;
        const double y = timeTop + panel - panel * k / 4.0;
        s += "<line x1=\"" + Fixed(left, 0) + "\" y1=\"" + Fixed(y, 1) + "\" x2=\"" + Fixed(width - right, 0) +
             "\" y2=\"" + Fixed(y, 1) + "\" stroke=\"#ddd\"/>\n";
        s += "<text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + Fixed(y + 4, 1) + "\" text-anchor=\"end\">" + Fixed(v, 0) +
             " s</text>\n";
    }
    s += "<text x=\"16\" y=\"" + Fixed(top + panel / 2, 0) + "\" transform=\"rotate(-90 16 " +
         Fixed(top + panel / 2, 0) + ")\" text-anchor=\"middle\">win rate</text>\n";
    s += "<text x=\"16\" y=\"" + Fixed(timeTop + panel / 2, 0) + "\" transform=\"rotate(-90 16 " +
         Fixed(timeTop + panel / 2, 0) + ")\" text-anchor=\"middle\">fight time (mean ± sd)</text>\n";

    std::string line;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BalanceRow& r = rows[i];
        // Columns follow the position in rows, not the level number, so the caller's order is the
        // chart's order and missing levels leave no gap.
        const double x0 = left + slot * static_cast<double>(i);
        const double cx = x0 + slot / 2;
        const auto ty = [&](double v) { return timeTop + panel - panel * v / maxTime; };
        // The bands: the fight band behind its whisker, the win band framed over its bar (a bar
        // reaching into its band would hide it).
        std::string winBand;
        if (r.band) {
            // The upper limit gives the smaller y and so the top edge. Heights below are at least
            // 1, so a band whose limits coincide can still be seen.
            const double wy0 = top + panel - panel * r.band->winMax / 100.0;
            const double wy1 = top + panel - panel * r.band->winMin / 100.0;
            winBand = "<rect class=\"band\" x=\"" + Fixed(x0, 1) + "\" y=\"" + Fixed(wy0, 1) + "\" width=\"" +
                      Fixed(slot, 1) + "\" height=\"" + Fixed(std::max(1.0, wy1 - wy0), 1) +
                      "\" fill=\"#9ecae1\" fill-opacity=\"0.45\" stroke=\"#1f5fa8\" stroke-dasharray=\"3 2\"/>\n";
            const double fy0 = ty(r.band->fightMax), fy1 = ty(r.band->fightMin);
            s += "<rect class=\"band\" x=\"" + Fixed(x0, 1) + "\" y=\"" + Fixed(fy0, 1) + "\" width=\"" +
                 Fixed(slot, 1) + "\" height=\"" + Fixed(std::max(1.0, fy1 - fy0), 1) +
                 "\" fill=\"#9ecae1\" fill-opacity=\"0.45\"/>\n";
        }
        // Win rate: judged against the band, green in and red out; without a band red below one
        // half, amber below nine in ten, green above.
        const double h = panel * r.winRate();
        const char* colour = r.band ? (r.inBand() ? "#5cb85c" : "#d9534f")
                                    : (r.winRate() < 0.5f ? "#d9534f" : (r.winRate() < 0.9f ? "#f0ad4e" : "#5cb85c"));
        s += "<rect x=\"" + Fixed(x0 + 2, 1) + "\" y=\"" + Fixed(top + panel - h, 1) + "\" width=\"" +
             Fixed(slot - 4, 1) + "\" height=\"" + Fixed(h, 1) + "\" fill=\"" + colour + "\"><title>Level " +
             std::to_string(r.level + 1) + " (stored " + std::to_string(r.level) +
             "): " + Fixed(100.0 * r.winRate(), 0) + " % of " + std::to_string(r.runs) + "</title></rect>\n";
        // Added after the bar because later SVG elements are painted over earlier ones.
        s += winBand;
        // Fight time: the spread as a whisker, the mean as a point on a line.
        s += "<line x1=\"" + Fixed(cx, 1) + "\" y1=\"" + Fixed(ty(std::max(0.0f, r.fightMean - r.fightSpread)), 1) +
             "\" x2=\"" + Fixed(cx, 1) + "\" y2=\"" + Fixed(ty(r.fightMean + r.fightSpread), 1) +
             "\" stroke=\"#7aa6d6\" stroke-width=\"3\"/>\n";
        s +=
            "<circle cx=\"" + Fixed(cx, 1) + "\" cy=\"" + Fixed(ty(r.fightMean), 1) + "\" r=\"3\" fill=\"#1f5fa8\"/>\n";
        line += (i == 0 ? "M" : " L") + Fixed(cx, 1) + " " + Fixed(ty(r.fightMean), 1);
        // A level out of its band: a cross above each panel, with the reason as its tooltip.
        if (r.band && !r.inBand())
            for (double base : {top, timeTop})
                s += "<text class=\"out\" x=\"" + Fixed(cx, 1) + "\" y=\"" + Fixed(base - 4, 1) +
                     "\" text-anchor=\"middle\" font-size=\"12\" fill=\"#c9302c\">\u00d7<title>Level " +
                     std::to_string(r.level + 1) + ": " + Escape(r.outOfBand) + "</title></text>\n";
        // Level labels under each panel: the stored number, and the shown one below it.
        for (double base : {top + panel, timeTop + panel}) {
            s += "<text x=\"" + Fixed(cx, 1) + "\" y=\"" + Fixed(base + 14, 1) +
                 "\" text-anchor=\"middle\" font-size=\"9\">" + std::to_string(r.level) + "</text>\n";
            s += "<text x=\"" + Fixed(cx, 1) + "\" y=\"" + Fixed(base + 26, 1) +
                 "\" text-anchor=\"middle\" font-size=\"9\" fill=\"#666\">L" + std::to_string(r.level + 1) +
                 "</text>\n";
        }
    }
    // Drawn after the loop, once the points of all levels are gathered. With no rows there is no
    // path to write.
    if (!line.empty()) s += "<path d=\"" + line + "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1\"/>\n";
    s += "<text x=\"" + Fixed(left, 0) + "\" y=\"" + Fixed(height - 14, 0) +
         "\" font-size=\"11\">upper number: stored level; lower: the level the player sees (\"Level 1\" is stored "
         "level 0)" +
         std::string(std::any_of(rows.begin(), rows.end(), [](const BalanceRow& r) { return r.band.has_value(); })
                         ? "; shaded: the level's target band; \u00d7: out of its band"
                         : "") +
         "</text>\n";
    s += "</svg>\n";
    return s;
}
