/*
 * Writes a test's analysed bouts as tab-separated lines, and its raw flywheel pulses as bout
 * columns set side by side. The header columns and the per-value formats are constant tables;
 * HeaderLine joins the tables, and BoutLine writes each bout's cells in the same order, so the
 * tables and BoutLine must change together. Person settings come either from the data manager,
 * read on each Build, or from a copy handed over at construction. Build puts bout lines only into
 * the compact text; the extended text gets at most its header.
 */
#include "BoutDataExporter.h"

#include <algorithm>

#include "Analysis.h"
#include "BoutResultRow.h"
#include "CQelBDataManager.h"
#include "CQelProtocol.h"
#include "CQelGroup.h"
#include "CQelTestSettings.h"
#include "DateTime.h"
#include "ExportText.h"
#include "FlywheelInertia.h"
#include "PulseLog.h"
#include "ResultText.h"

namespace {

// Nineteen columns ending with Bout; the first nineteen cells of BoutLine follow this order.
constexpr const char* kHeadColumns[] = {
    "Person", "Protocol", "Group", "Date", "Time", "Supervisor", "Height [cm]", "Weight [kg]",
    "Seat Height", "Start Foot", "Inertia", "Magnets", "Sampling Variable", "Work Time [s]", "FIw",
    "FIpp", "Wdec [%]", "PPdec [%]", "Bout",
};
// Eighteen result columns, one for each BoutResultRow value, in the order BoutLine writes them.
constexpr const char* kTailColumns[] = {
    "BW [kg]", "PP [W]", "PP [W/kg]", "tPP [ms]", "AP [W]", "AP [W/kg]", "MP [W]", "MP [W/kg]",
    "PD [W]", "PD [W/kg]", "PD [W/s]", "PD [W/s/kg]", "PD [%]", "Vmax [rpm]", "P Vmax [W]",
    "t Vmax [ms]", "Pdec [W]", "PW [J]",
};

// The precision and digits arguments that Fixed passes on to FloatToText.
struct ValueFormat {
    int precision;
    int digits;
};

// ffFixed formats of the bout's results, in the order of BoutResultRow; the
// brake weight has its own rounding.
constexpr ValueFormat kValueFormats[BoutResultRow::kValues] = {
    {4, 1}, {4, 1}, {4, 1}, {8, 0}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1},
    {4, 1}, {4, 1}, {4, 1}, {4, 1}, {6, 1}, {6, 1}, {8, 0}, {4, 1}, {6, 1},
};

// Each name is followed by a tab, so the line ends with a tab that HeaderLine either replaces or
// extends.
template <std::size_t N>
std::string Columns(const char* const (&names)[N])
{
    std::string line;
    for (const char* name : names)
        line += std::string(name) + '\t';
    return line;
}

} // namespace

BoutDataExporter::BoutDataExporter(const Analysis& analysis, const CQelTest& test, bool metric,
                                   CQelBDataManager& dataManager,
                                   const NumberSeparators& separators)
    : analysis_(analysis), metric_(metric), test_(test), dataManager_(&dataManager),
      separators_(separators)
{
}

// The given settings are used as they stand on every Build; none leaves the Seat Height and Start
// Foot cells empty.
BoutDataExporter::BoutDataExporter(const Analysis& analysis, const CQelTest& test, bool metric,
                                   std::optional<CQelTestSettings> personSettings,
                                   const NumberSeparators& separators)
    : analysis_(analysis), metric_(metric), test_(test), personSettings_(std::move(personSettings)),
      separators_(separators)
{
}

std::optional<CQelTestSettings> BoutDataExporter::PersonSettings() const
{
    // Without a manager the stored copy is returned. With one, the settings are read again on each
    // call, and any outcome other than Read, a failed read included, gives none.
    if (dataManager_ == nullptr)
        return personSettings_;
    CQelTestSettings settings(&test_.RequirePerson());
    if (dataManager_->LoadTestSettings(settings) != CQelBDataManager::SettingsRead::Read)
        return std::nullopt;
    return settings;
}

std::string BoutDataExporter::Fixed(double value, int precision, int digits) const
{
    return FloatToText(value, ffFixed, precision, digits, separators_);
}

std::string BoutDataExporter::HeaderLine(bool extended)
{
    std::string tail = Columns(kTailColumns);
    // The final tab becomes the newline; Split Time sits between Bout and BW only in the extended
    // header.
    tail.back() = '\n';
    return Columns(kHeadColumns) + (extended ? "Split Time\t" : "") + tail;
}

void BoutDataExporter::Build(bool withHeader)
{
    // Both texts are cleared first, so a second Build replaces the lines instead of adding them
    // twice.
    compactText_.clear();
    extendedText_.clear();
    if (withHeader) {
        extendedText_ = HeaderLine(true);
        compactText_ = HeaderLine(false);
    }
    const auto bodyWeight = static_cast<float>(test_.GetPersonWeight() * 0.001);
    const std::size_t bouts = analysis_.GetTest()->GetBouts().size();
    // A test without bouts gets only the header, and no settings are read.
    if (bouts == 0)
        return;
    // The settings are read once for all the bouts, not once per line.
    const std::optional<CQelTestSettings> settings = PersonSettings();
    for (std::size_t i = 0; i < bouts; ++i)
        compactText_ += BoutLine(i, bodyWeight, settings);
}

std::string BoutDataExporter::BoutLine(std::size_t index, float bodyWeight,
                                       const std::optional<CQelTestSettings>& settings)
{
    const BoutAnalysis& result = analysis_.GetBoutAnalysis(index);
    const CQelBout& bout = *result.GetBout();
    CQelPerson& person = test_.RequirePerson();
    const std::size_t bouts = analysis_.GetTest()->GetBouts().size();

    std::string line;
    const auto add = [&line](const std::string& cell) { line += cell + '\t'; };
    const auto addFixed = [&](double value, int precision = 4, int digits = 1) {
        add(Fixed(value, precision, digits));
    };

    add(ExportText::Cell(person.GetFirstName() + " " + person.GetLastName()));
    add(ExportText::Cell(ResultText::ProtocolName(test_)));
    add(ExportText::Cell(person.RequireGroup().GetName()));
    add(ShownDateTime(DateText, bout.GetCreated()));
    add(ShownDateTime(TimeText, bout.GetCreated()));
    add(ExportText::Cell(test_.GetSupervisor()));
    add(ResultText::Height(person.GetHeight(), metric_, separators_));
    add(FloatToText(bodyWeight, ffNumber, 4, 1, separators_));

    if (settings) {
        add(std::to_string(settings->GetSeatHeight()));
        // Only a start foot of exactly 1 reads Right; every other value reads Left.
        add(settings->GetStartFoot() == 1 ? "Right" : "Left");
    } else {
        add("");
        add("");
    }

    addFixed(GetFlywheelInertia(), 4, 2);
    add(ResultText::Magnets(test_.GetNormalisedSamplingMagnets()));
    addFixed(test_.GetSamplingVariable(), 4, 4);
    add(std::to_string(bout.GetDuration()));
    addFixed(analysis_.GetWorkFatigueIndex());
    // With two or more bouts this is the peak power fatigue index; with one bout it is the first
    // bout's index.
    addFixed(bouts >= 2 ? analysis_.GetPeakPowerFatigueIndex() : analysis_.GetFirstBoutFatigueIndex());
    addFixed(analysis_.GetWorkDecrement());
    addFixed(analysis_.GetPeakPowerDecrement());
    // The bout count and the bout's number joined by a dot, so the second of three bouts gives
    // "3.2".
    add(std::to_string(bouts) + "." + std::to_string(index + 1));
    const BoutResultRow results = BoutResultRow::Of(result, bodyWeight);
    add(BrakeWeightText(results[BoutResultRow::BrakeWeight], ffFixed, 4, 1, separators_));
    for (int value = BoutResultRow::BrakeWeight + 1; value < BoutResultRow::kValues; ++value) {
        const ValueFormat& format = kValueFormats[value];
        addFixed(results.values[value], format.precision, format.digits);
    }
    // Every cell ends with a tab, so the line keeps a trailing tab before its newline.
    return line + '\n';
}

std::vector<std::string> BoutDataExporter::BuildRawList(std::size_t boutIndex)
{
    const CQelBout& bout = *analysis_.GetBoutAnalysis(boutIndex).GetBout();
    const FlyWheelLog& log = bout.GetFlyWheelLog();
    // The duration is widened to 64 bits before it is multiplied by kCountsPerSecond, so the
    // product is the bout's length in counter counts.
    const auto durationCounts = static_cast<std::int64_t>(bout.GetDuration()) * kCountsPerSecond;

    std::vector<std::string> lines;
    bool started = false;
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        // At a start marker the list restarts with the start line alone and every line collected
        // so far is dropped, so the result begins at the last start in the log.
        if (log[i] == kStartMarker) {
            if (i + 1 == log.size()) // a marker at the very end has no start count
                break;
            start = ExportText::RawCount(log[++i]);
            started = true;
            lines.assign(1, ExportText::RawLine(192, start));
            continue;
        }
        const std::uint32_t count = ExportText::RawCount(log[i]);
        // The counts are the counter's own values again, so the time since
        // the start is taken modulo the counter's period: a bout across the
        // wrap keeps its pulses after it.
        const std::uint32_t sinceStart = (count - start) & static_cast<std::uint32_t>(kCounterMax);
        // Before any start marker every pulse is kept; after one, only pulses less than the bout's
        // duration in counts past the start are kept.
        if (!started || sinceStart < durationCounts)
            lines.push_back(ExportText::RawLine(128, count));
    }
    return lines;
}

std::string BoutDataExporter::GetRawDataText()
{
    std::vector<std::vector<std::string>> lists;
    // The rows run to the length of the longest bout's list.
    std::size_t rows = 0;
    const std::size_t bouts = analysis_.GetTest()->GetBouts().size();
    for (std::size_t i = 0; i < bouts; ++i) {
        lists.push_back(BuildRawList(i));
        rows = std::max(rows, lists.back().size());
    }
    std::string text;
    for (std::size_t row = 0; row < rows; ++row) {
        for (const auto& lines : lists)
            text += row < lines.size() ? lines[row] + '\t' : std::string("\t\t");
        text += '\n';
    }
    return text;
}
