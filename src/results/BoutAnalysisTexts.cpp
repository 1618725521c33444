/*
 * Builds the bout analysis window's compact and extended texts in one pass over the test's bouts,
 * together with a title. Every bout line starts with the same eighteen prefix cells from
 * PrefixCells, followed by the texts of the window grid's row. The extended text adds an empty
 * Split Time cell to each bout line and, for each analysed bout, one line per second carrying a
 * per-second mean. Both texts begin with BoutDataExporter's header line, so their columns line up
 * with that exporter's output.
 */
#include "BoutAnalysisTexts.h"

#include "Analysis.h"
#include "BoutDataExporter.h"
#include "BoutResultsTable.h"
#include "CQelGroup.h"
#include "DateTime.h"
#include "ExportText.h"
#include "ResultText.h"

namespace {

// The prefix's cells up to the work time, which the second lines repeat.
constexpr std::size_t kCellsOfSecondLines = 14;

// The first `count` cells, each followed by a tab.
std::string Join(const std::vector<std::string>& cells, std::size_t count)
{
    std::string text;
    // When count is larger than the number of cells, the loop stops at the last cell, so a short
    // list gives fewer cells instead of failing.
    for (std::size_t i = 0; i < count && i < cells.size(); ++i)
        text += cells[i] + '\t';
    return text;
}

} // namespace

BoutAnalysisTexts::BoutAnalysisTexts(const Input& input)
{
    compact_ = BoutDataExporter::HeaderLine(false);
    extended_ = BoutDataExporter::HeaderLine(true);

    // The same body weight on every line, in kilograms in both unit systems:
    // the header says so, and the per-kilogram cells of the grid divide by it.
    const auto weight = static_cast<float>(input.test.GetPersonWeight() * 0.001);

    const std::size_t bouts = input.test.GetBouts().size();
    // Only bouts that also have a grid row are written; a grid with fewer rows than the test has
    // bouts ends both texts early.
    for (std::size_t i = 0; i < bouts && i < input.grid.Rows(); ++i) {
        const std::vector<std::string> cells = PrefixCells(input, i, weight);
        const std::string prefix = Join(cells, cells.size());
        const BoutResultsTable::Row& row = input.grid.GetRow(i);
        std::string results;
        // Grid column 0 fills the Bout column and the remaining columns follow it, each ending in
        // a tab, so every line ends with a tab before its newline.
        for (int column = 1; column < BoutResultsTable::kColumns; ++column)
            results += row[column] + '\t';
        compact_ += prefix + row[0] + '\t' + results + '\n';
        // The second tab leaves the extended header's Split Time cell empty on bout lines.
        extended_ += prefix + row[0] + "\t\t" + results + '\n';

        // A bout whose analysis failed has no seconds to write.
        const BoutAnalysis& analysis = input.analysis.GetBoutAnalysis(i);
        if (!analysis.IsDone())
            continue;
        // The fourteen cells end with the work time; four empty cells then stand in for FIw, FIpp,
        // Wdec and PPdec, which appear on bout lines only.
        const std::string secondPrefix = Join(cells, kCellsOfSecondLines) + "\t\t\t\t";
        const std::string duration = std::to_string(input.test.GetBouts()[i].GetDuration());
        for (const auto& [second, means] : analysis.GetPerSecondTable()) {
            // Second zero and any negative second are left out.
            if (second <= 0)
                continue;
            // Worked trace for bout index 1 with a duration of 30 and second 5: the Bout cell
            // reads "2", Split Time reads "30.5", the BW cell stays empty, and the mean lands
            // under PP [W].
            extended_ += secondPrefix + std::to_string(i + 1) + '\t' + duration + '.' +
                         std::to_string(second) + "\t\t" +
                         FloatToText(means.second, ffNumber, 4, 1, input.separators) + '\n';
        }
    }

    // The test's protocol name, the names as the window shows them, and the test's creation date
    // form the title.
    title_ = ResultText::ProtocolName(input.test) + " - " + input.firstName + " " + input.lastName +
             " - " + ShownDateTime(DateText, input.test.GetCreated());
}

std::vector<std::string> BoutAnalysisTexts::PrefixCells(const Input& input, std::size_t bout,
                                                        float weight)
{
    const CQelTest& test = input.test;
    const Analysis& analysis = input.analysis;
    const CQelPerson& person = test.RequirePerson();
    // Date and time come from the creation time of this bout, not of the test.
    const double created = test.GetBouts()[bout].GetCreated();
    const auto fixed = [&input](double value, int precision, int digits) {
        return FloatToText(value, ffFixed, precision, digits, input.separators);
    };
    // With several bouts this is the peak power fatigue index across the bouts; with one bout it
    // is the index of that bout alone.
    const double fatigue = test.GetBouts().size() > 1 ? analysis.GetPeakPowerFatigueIndex()
                                                      : analysis.GetFirstBoutFatigueIndex();
    // The cells follow the header's columns up to PPdec. A missing group or missing settings
    // leaves an empty cell rather than failing, and any nonzero start foot reads Right.
    return {
        ExportText::Cell(input.firstName + " " + input.lastName),
        ExportText::Cell(ResultText::ProtocolName(test)),
        ExportText::Cell(person.GetGroup() != nullptr ? person.GetGroup()->GetName() : ""),
        ShownDateTime(DateText, created),
        ShownDateTime(TimeText, created),
        ExportText::Cell(test.GetSupervisor()),
        ResultText::Height(person.GetHeight(), input.metric, input.separators),
        FloatToText(weight, ffNumber, 4, 1, input.separators),
        input.settings ? std::to_string(input.settings->GetSeatHeight()) : "",
        input.settings ? (input.settings->GetStartFoot() != 0 ? "Right" : "Left") : "",
        fixed(input.inertia, 4, 2),
        ResultText::Magnets(test.GetNormalisedSamplingMagnets()),
        fixed(test.GetSamplingVariable(), 4, 4),
        std::to_string(test.GetBouts()[bout].GetDuration()),
        fixed(analysis.GetWorkFatigueIndex(), 4, 1),
        fixed(fatigue, 4, 1),
        fixed(analysis.GetWorkDecrement(), 4, 1),
        fixed(analysis.GetPeakPowerDecrement(), 4, 1),
    };
}
