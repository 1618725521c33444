/*
 * Writes and reads a copy's journal, one line for each entry: tab-separated fields with the kind
 * first, escaped so that no field holds a raw tab or newline. Each JournalWriter method builds the
 * field list for its kind, and Line writes it. ReadJournal splits each line back into fields,
 * checks the kind and the field count, and fills the matching part of CopyJournal. The field order
 * of every writer method is the order ReadJournal expects, so the two sides have to change
 * together.
 */
#include "CopyJournal.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {

// Messages span lines; a journal line must not.
std::string Escaped(const std::string& text)
{
    // Doubling the backslash keeps a literal backslash-n in a message apart from an escaped
    // newline: a newline becomes backslash-n, while a backslash followed by n becomes two
    // backslashes followed by n.
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string Unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Backslash-n gives a newline and backslash-t a tab; any other escaped character stands
        // for itself, so two backslashes give one.
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// Exact, so that the check compares a Created as the file holds it.
std::string Exact(double value)
{
    char text[32];
    // Seventeen significant digits are enough for std::stod to read back the same double, so a
    // Created compares equal after the round trip; 32 characters hold the longest such text.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Escaped fields contain no tab, so splitting on tabs recovers the fields exactly. An empty
    // line yields no fields at all.
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(Unescaped(field));
    // getline does not report an empty last field, so a line ending in a tab, which is a last
    // field that is empty, has that field added back.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

} // namespace

// Truncates, so each writer starts an empty journal; the constructor throws if the file cannot be
// opened.
JournalWriter::JournalWriter(const std::filesystem::path& path) : file_(path, std::ios::trunc)
{
    if (!file_)
        throw std::runtime_error("cannot write " + path.string());
}

void JournalWriter::Line(const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        file_ << (i == 0 ? "" : "\t") << Escaped(fields[i]);
    file_ << '\n' << std::flush;
}

void JournalWriter::Record(const char* kind, const StoredRecord& record)
{
    // Six fields: kind, marker, id, created, order and bouts, the count the reader requires for
    // stored, doubled and copied entries.
    Line({kind, record.marker, std::to_string(record.id), Exact(record.created), std::to_string(record.order),
          std::to_string(record.bouts)});
}

void JournalWriter::Stored(const StoredRecord& record)
{
    Record("stored", record);
}

void JournalWriter::Doubled(const StoredRecord& record)
{
    Record("doubled", record);
}

void JournalWriter::Copied(const StoredRecord& record)
{
    Record("copied", record);
}

void JournalWriter::Row(const RowChange& change)
{
    // Table and operation are written as one-character fields, and the reader accepts a row entry
    // only when both fields are exactly one character.
    Line({"row", std::string(1, change.table), std::string(1, change.operation), std::to_string(change.id),
          std::to_string(change.order), change.marker});
}

void JournalWriter::Wrote(const ColumnWrite& write)
{
    Line({"wrote", write.marker, write.column, std::to_string(write.order), write.value, std::to_string(write.row),
          std::to_string(write.id)});
}

void JournalWriter::Overwrote(const ColumnWrite& write)
{
    // Five fields, with no value or row; the reader fills those in as empty and 0.
    Line({"overwrote", write.marker, write.column, std::to_string(write.order), std::to_string(write.id)});
}

void JournalWriter::Removed(const Removal& removal)
{
    std::vector<std::string> fields{"removed",
                                    removal.marker,
                                    std::to_string(removal.id),
                                    std::to_string(removal.order),
                                    removal.owner,
                                    std::to_string(removal.ownerRow)};
    // What was shown follows the six fixed fields, so a removal with nothing shown is six fields
    // long and the reader takes everything from the seventh field on.
    fields.insert(fields.end(), removal.shown.begin(), removal.shown.end());
    Line(fields);
}

void JournalWriter::Settings(const SettingsWrite& settings)
{
    Line({"settings", settings.person, settings.read, std::to_string(settings.order)});
}

void JournalWriter::Merged(const Merge& merge)
{
    std::vector<std::string> fields{"merged", merge.marker, std::to_string(merge.order)};
    // The single tests' markers follow the three fixed fields.
    fields.insert(fields.end(), merge.singles.begin(), merge.singles.end());
    Line(fields);
}

void JournalWriter::Told(const std::string& text)
{
    Line({"told", text});
}

void JournalWriter::Fault(const std::string& text)
{
    Line({"fault", text});
}

void JournalWriter::Unmarked(const std::string& marker)
{
    Line({"unmarked", marker});
}

void JournalWriter::Failed(const std::string& command)
{
    Line({"failed", command});
}

void JournalWriter::Ended(int commands)
{
    Line({"ended", std::to_string(commands)});
}

CopyJournal ReadJournal(const std::filesystem::path& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    CopyJournal journal;
    for (std::string line; std::getline(file, line);) {
        const std::vector<std::string> f = Fields(line);
        // A blank line yields an empty kind, which matches no branch and throws.
        const std::string kind = f.empty() ? "" : f[0];
        const auto record = [&] {
            // Only called from branches that have already checked for six fields, so indexes 1 to
            // 5 exist; a field that is not a number makes the std::sto conversions throw.
            return StoredRecord{f[1], std::stoi(f[2]), std::stod(f[3]), std::stoll(f[4]), std::stoi(f[5])};
        };
        if (kind == "stored" && f.size() == 6)
            journal.stored.push_back(record());
        else if (kind == "doubled" && f.size() == 6)
            journal.doubled.push_back(record());
        else if (kind == "copied" && f.size() == 6)
            journal.copied.push_back(record());
        else if (kind == "row" && f.size() == 6 && f[1].size() == 1 && f[2].size() == 1)
            journal.rows.push_back({f[1][0], f[2][0], std::stoi(f[3]), std::stoll(f[4]), f[5]});
        else if (kind == "wrote" && f.size() == 7)
            journal.writes.push_back({f[1], f[2], std::stoll(f[3]), f[4], std::stoi(f[5]), std::stoi(f[6])});
        else if (kind == "overwrote" && f.size() == 5)
            journal.overwrites.push_back({f[1], f[2], std::stoll(f[3]), "", 0, std::stoi(f[4])});
        else if (kind == "removed" && f.size() >= 6)
            journal.removals.push_back(
                {f[1], std::stoi(f[2]), std::stoll(f[3]), f[4], std::stoi(f[5]), {f.begin() + 6, f.end()}});
        else if (kind == "settings" && f.size() == 4)
            journal.settings.push_back({f[1], f[2], std::stoll(f[3])});
        else if (kind == "merged" && f.size() >= 3)
            journal.merges.push_back({f[1], std::stoll(f[2]), {f.begin() + 3, f.end()}});
        else if (kind == "told" && f.size() == 2)
            journal.told.push_back(f[1]);
        else if (kind == "fault" && f.size() == 2)
            journal.faults.push_back(f[1]);
        else if (kind == "unmarked" && f.size() == 2)
            journal.unmarked.push_back(f[1]);
        else if (kind == "failed" && f.size() == 2)
            ++journal.failed;
        else if (kind == "ended" && f.size() == 2) {
            journal.commands = std::stoi(f[1]);
            // A journal whose ended stays false comes from a copy that stopped before finishing
            // its run.
            journal.ended = true;
        } else
            throw std::runtime_error(path.string() + ": a line no copy writes: " + line);
    }
    return journal;
}
