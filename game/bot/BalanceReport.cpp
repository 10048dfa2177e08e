#include "game/bot/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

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

}  // namespace

BalanceRow SummariseLevel(int level, const std::vector<LevelResult>& runs) {
    BalanceRow row;
    row.level = level;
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
    if (row.runs == 0) return row;
    const double n = row.runs;
    row.fightMean = static_cast<float>(fight / n);
    row.fightSpread = static_cast<float>(std::sqrt(std::max(0.0, fightSq / n - (fight / n) * (fight / n))));
    row.goldMean = static_cast<float>(gold / n);
    row.unitsMean = static_cast<float>(units / n);
    row.cardsMean = static_cast<float>(cards / n);
    return row;
}

std::string BalanceCsv(const std::vector<BalanceRow>& rows) {
    std::string out =
        "stored_level,shown_level,runs,wins,win_rate,fight_mean_s,fight_sd_s,gold_mean,units_left_mean,cards_used_mean,"
        "start_gold,income_level,power_level,power_bag\n";
    for (const BalanceRow& r : rows) {
        out += std::to_string(r.level) + "," + std::to_string(r.level + 1) + "," + std::to_string(r.runs) + "," +
               std::to_string(r.wins) + "," + Fixed(r.winRate(), 3) + "," + Fixed(r.fightMean, 2) + "," +
               Fixed(r.fightSpread, 2) + "," + Fixed(r.goldMean, 1) + "," + Fixed(r.unitsMean, 2) + "," +
               Fixed(r.cardsMean, 2) + "," + std::to_string(r.startGold) + "," + std::to_string(r.incomeLevel) + "," +
               std::to_string(r.powerLevel) + "," + std::to_string(r.powerBag) + "\n";
    }
    return out;
}

std::string BalanceMarkdown(const std::vector<BalanceRow>& rows, const std::string& title) {
    std::string out = "# " + title + "\n\n";
    out +=
        "| stored | shown | runs | win rate | fight (s) | spread (s) | gold earned | units left | cards used | start "
        "gold | income | power | budget |\n";
    out += "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const BalanceRow& r : rows) {
        out += "| " + std::to_string(r.level) + " | Level " + std::to_string(r.level + 1) + " | " +
               std::to_string(r.runs) + " | " + Fixed(100.0 * r.winRate(), 0) + " % | " + Fixed(r.fightMean, 1) +
               " | " + Fixed(r.fightSpread, 1) + " | " + Fixed(r.goldMean, 0) + " | " + Fixed(r.unitsMean, 1) + " | " +
               Fixed(r.cardsMean, 1) + " | " + std::to_string(r.startGold) + " | " + std::to_string(r.incomeLevel) +
               " | " + std::to_string(r.powerLevel) + " | " + std::to_string(r.powerBag) + " |\n";
    }
    return out;
}

std::string BalanceSvg(const std::vector<BalanceRow>& rows, const std::string& title) {
    // Layout: a title, the win-rate panel above the fight-time panel, a shared level axis.
    const int n = std::max<int>(1, static_cast<int>(rows.size()));
    const double left = 70, right = 20, top = 50, panel = 220, gap = 70, bottom = 70;
    const double slot = std::max(12.0, std::min(40.0, 1100.0 / n));
    const double width = left + right + slot * n;
    const double height = top + panel + gap + panel + bottom;
    const double timeTop = top + panel + gap;
    float maxTime = 10.0f;
    for (const BalanceRow& r : rows) maxTime = std::max(maxTime, r.fightMean + r.fightSpread);
    maxTime = std::ceil(maxTime / 10.0f) * 10.0f;

    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(width, 0) + "\" height=\"" + Fixed(height, 0) +
         "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"11\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + Fixed(width / 2, 0) + "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">" + Escape(title) +
         "</text>\n";

    // Grids and axis labels.
    for (int p = 0; p <= 100; p += 25) {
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
        const double x0 = left + slot * static_cast<double>(i);
        const double cx = x0 + slot / 2;
        // Win rate: red below one half, amber below nine in ten, green above.
        const double h = panel * r.winRate();
        const char* colour = r.winRate() < 0.5f ? "#d9534f" : (r.winRate() < 0.9f ? "#f0ad4e" : "#5cb85c");
        s += "<rect x=\"" + Fixed(x0 + 2, 1) + "\" y=\"" + Fixed(top + panel - h, 1) + "\" width=\"" +
             Fixed(slot - 4, 1) + "\" height=\"" + Fixed(h, 1) + "\" fill=\"" + colour + "\"><title>Level " +
             std::to_string(r.level + 1) + " (stored " + std::to_string(r.level) +
             "): " + Fixed(100.0 * r.winRate(), 0) + " % of " + std::to_string(r.runs) + "</title></rect>\n";
        // Fight time: the spread as a whisker, the mean as a point on a line.
        const auto ty = [&](double v) { return timeTop + panel - panel * v / maxTime; };
        s += "<line x1=\"" + Fixed(cx, 1) + "\" y1=\"" + Fixed(ty(std::max(0.0f, r.fightMean - r.fightSpread)), 1) +
             "\" x2=\"" + Fixed(cx, 1) + "\" y2=\"" + Fixed(ty(r.fightMean + r.fightSpread), 1) +
             "\" stroke=\"#7aa6d6\" stroke-width=\"3\"/>\n";
        s +=
            "<circle cx=\"" + Fixed(cx, 1) + "\" cy=\"" + Fixed(ty(r.fightMean), 1) + "\" r=\"3\" fill=\"#1f5fa8\"/>\n";
        line += (i == 0 ? "M" : " L") + Fixed(cx, 1) + " " + Fixed(ty(r.fightMean), 1);
        // Level labels under each panel: the stored number, and the shown one below it.
        for (double base : {top + panel, timeTop + panel}) {
            s += "<text x=\"" + Fixed(cx, 1) + "\" y=\"" + Fixed(base + 14, 1) +
                 "\" text-anchor=\"middle\" font-size=\"9\">" + std::to_string(r.level) + "</text>\n";
            s += "<text x=\"" + Fixed(cx, 1) + "\" y=\"" + Fixed(base + 26, 1) +
                 "\" text-anchor=\"middle\" font-size=\"9\" fill=\"#666\">L" + std::to_string(r.level + 1) +
                 "</text>\n";
        }
    }
    if (!line.empty()) s += "<path d=\"" + line + "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1\"/>\n";
    s += "<text x=\"" + Fixed(left, 0) + "\" y=\"" + Fixed(height - 14, 0) +
         "\" font-size=\"11\">upper number: stored level; lower: the level the player sees (\"Level 1\" is stored "
         "level 0)</text>\n";
    s += "</svg>\n";
    return s;
}
