/*
 * Stores protocols in the KorvelQVXProtocol table and reads them back. Insert and Update write
 * every column, binding the same run values in order through BindRunValues, with the weights
 * always as the blob from EncodeBrakeWeights. Edits go through the EditableColumns list, which
 * both tells whether anything changed (Edited) and binds only the changed columns (UpdateEdited).
 * Find reads the row under the protocol's ID and hands FindRecordRow its Created, a kind check for
 * protocols that share a Created, and a deferred column comparison that ReadProtocol fills from
 * the stored row.
 */
#include "CQelProtocolDataCtrl.h"

#include <bit>
#include <cstdint>

#include "DateTime.h"
#include "EditedColumns.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

// Writes each double's 64 bits low byte first whatever the host byte order; for example 1.0, bits
// 0x3FF0000000000000, becomes 00 00 00 00 00 00 F0 3F. An empty list gives an empty blob.
std::vector<unsigned char> EncodeBrakeWeights(const std::vector<double>& weights)
{
    std::vector<unsigned char> blob;
    blob.reserve(weights.size() * 8);
    for (const double weight : weights) {
        const auto bits = std::bit_cast<std::uint64_t>(weight);
        for (int shift = 0; shift < 64; shift += 8)
            blob.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
    return blob;
}

// Rebuilds each value from byte 7 down to byte 0, shifting each in below the ones before, which
// inverts EncodeBrakeWeights; a 17-byte blob gives two weights and drops its last byte, and an
// empty one gives none.
std::vector<double> DecodeBrakeWeights(const std::vector<unsigned char>& blob)
{
    std::vector<double> weights;
    weights.reserve(blob.size() / 8);
    // The i + 8 <= size test stops before a partial tail instead of reading past the end of the
    // blob.
    for (std::size_t i = 0; i + 8 <= blob.size(); i += 8) {
        std::uint64_t bits = 0;
        for (int byte = 7; byte >= 0; --byte)
            bits = (bits << 8) | blob[i + static_cast<std::size_t>(byte)];
        weights.push_back(std::bit_cast<double>(bits));
    }
    return weights;
}

namespace {
constexpr int kCreatedColumn = 4;

// The Bouts value written is always derived from the weights, so it cannot disagree with the blob
// at the time of writing.
std::int32_t BoutCount(const CQelProtocol& protocol)
{
    return static_cast<std::int32_t>(protocol.GetBrakeWeights().size());
}

// Bouts to BrakeWeights: the columns that Insert and Update share, in order.
SqliteStatement& BindRunValues(SqliteStatement& statement, const CQelProtocol& protocol)
{
    // This order must match the column lists of both the INSERT and the UPDATE after Created;
    // adding a column means changing all three together.
    return statement.BindInt(BoutCount(protocol))
        .BindInt(protocol.GetWorkTime())
        .BindInt(protocol.GetRestTime())
        .BindInt(protocol.GetRestType())
        .BindInt(protocol.GetStartType())
        .BindInt(protocol.GetRPMForAutoStart())
        .BindInt(protocol.GetInertia() ? 1 : 0)
        .BindInt(protocol.GetBrakeType())
        .BindBlob(EncodeBrakeWeights(protocol.GetBrakeWeights()));
}

// A row of "Select *"; the Bouts column is not read, the blob gives the
// number of bouts.
void ReadProtocol(const SqliteStatement& row, CQelProtocol& protocol)
{
    // Indexes follow the table's column order as in the INSERT: ID 0 up to BrakeWeights 13, with
    // Bouts at 5 left out.
    protocol.SetID(row.ColumnInt(0));
    protocol.SetName(row.ColumnText(1));
    protocol.SetCreator(row.ColumnText(2));
    protocol.SetInformation(row.ColumnText(3));
    protocol.SetCreated(row.ColumnDouble(kCreatedColumn));
    protocol.SetWorkTime(row.ColumnInt(6));
    protocol.SetRestTime(row.ColumnInt(7));
    protocol.SetRestType(row.ColumnInt(8));
    protocol.SetStartType(row.ColumnInt(9));
    protocol.SetRPMForAutoStart(row.ColumnInt(10));
    // Any nonzero stored Inertia reads as true, while writes store only 1 or 0.
    protocol.SetInertia(row.ColumnInt(11) != 0);
    protocol.SetBrakeType(row.ColumnInt(12));
    protocol.SetBrakeWeights(DecodeBrakeWeights(row.ColumnBlob(13)));
}

// Compares the encoded bytes rather than the doubles, so two NaNs with the same bits count as
// equal, 0.0 and -0.0 count as different, and lists of different length always differ.
bool SameWeights(const CQelProtocol& a, const CQelProtocol& b)
{
    return EncodeBrakeWeights(a.GetBrakeWeights()) == EncodeBrakeWeights(b.GetBrakeWeights());
}

// Every value but ID and Created; the weights bit for bit, and with them
// their number.
const std::vector<EditableColumn<CQelProtocol>>& EditableColumns()
{
    // Bouts and BrakeWeights share one difference test, so any change in the weights writes both,
    // and the stored count follows the blob.
    static const std::vector<EditableColumn<CQelProtocol>> columns = {
        FieldColumn("Name", &CQelProtocol::GetName),
        FieldColumn("Creator", &CQelProtocol::GetCreator),
        FieldColumn("Information", &CQelProtocol::GetInformation),
        {"Bouts", [](const CQelProtocol& a, const CQelProtocol& b) { return !SameWeights(a, b); },
         [](SqliteStatement& statement, const CQelProtocol& protocol) { statement.BindInt(BoutCount(protocol)); }},
        FieldColumn("WorkTime", &CQelProtocol::GetWorkTime),
        FieldColumn("RestTime", &CQelProtocol::GetRestTime),
        FieldColumn("RestType", &CQelProtocol::GetRestType),
        FieldColumn("StartType", &CQelProtocol::GetStartType),
        FieldColumn("RPMForAutoStart", &CQelProtocol::GetRPMForAutoStart),
        FieldColumn("Inertia", &CQelProtocol::GetInertia),
        FieldColumn("BrakeType", &CQelProtocol::GetBrakeType),
        {"BrakeWeights", [](const CQelProtocol& a, const CQelProtocol& b) { return !SameWeights(a, b); },
         [](SqliteStatement& statement, const CQelProtocol& protocol) {
             statement.BindBlob(EncodeBrakeWeights(protocol.GetBrakeWeights()));
         }},
    };
    return columns;
}
} // namespace

CQelProtocolDataCtrl::CQelProtocolDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    // Only creates the table; unlike the tests constructor, no change counter is installed here.
    CreateMissingTable(database_, kProtocolTable, kCreateProtocol);
}

bool CQelProtocolDataCtrl::Insert(CQelProtocol& protocol)
{
    return InsertWithNextID(
        database_,
        "INSERT INTO KorvelQVXProtocol (ID, Name, Creator, Information, Created, Bouts, WorkTime, RestTime, "
        "RestType, StartType, RPMForAutoStart, Inertia, BrakeType, BrakeWeights) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?)",
        "KorvelQVXProtocol", [&](SqliteStatement& statement, std::int32_t id) {
            // The ID is set on the object inside the binder, before the statement runs.
            protocol.SetID(id);
            // Only a Created of exactly 0 counts as unset; any other value, negative included, is
            // kept.
            if (protocol.GetCreated() == 0)
                protocol.SetCreated(Now());
            statement.BindInt(protocol.GetID())
                .BindText(protocol.GetName())
                .BindText(protocol.GetCreator())
                .BindText(protocol.GetInformation())
                .BindDouble(protocol.GetCreated());
            BindRunValues(statement, protocol);
        });
}

bool CQelProtocolDataCtrl::Update(CQelProtocol& protocol)
{
    // Unlike UpdateEdited, this writes Created too; the ID for the WHERE is bound last, after the
    // run values.
    return Write(database_,
                 "UPDATE KorvelQVXProtocol SET Name = ?, Creator = ?, Information = ?, Created = ?, Bouts = ?, "
                 "WorkTime = ?, RestTime = ?, RestType = ?, StartType = ?, RPMForAutoStart = ?, Inertia = ?, "
                 "BrakeType = ?, BrakeWeights = ? WHERE ID = ?",
                 [&](SqliteStatement& statement) {
                     statement.BindText(protocol.GetName())
                         .BindText(protocol.GetCreator())
                         .BindText(protocol.GetInformation())
                         .BindDouble(protocol.GetCreated());
                     BindRunValues(statement, protocol).BindInt(protocol.GetID());
                 });
}

bool CQelProtocolDataCtrl::Delete(CQelProtocol& protocol)
{
    return Write(database_, "DELETE FROM KorvelQVXProtocol WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(protocol.GetID()); });
}

int CQelProtocolDataCtrl::LoadAll(std::list<CQelProtocol>& protocols)
{
    // Cleared before reading, so protocols from an earlier load never stay in the list.
    protocols.clear();
    // The result reflects only whether ReadRows succeeded; an empty table still gives 1 with an
    // empty list.
    return ReadRows(database_, "Select * FROM KorvelQVXProtocol ORDER BY Name ASC", BindNothing,
                    [&](const SqliteStatement& row) { ReadProtocol(row, protocols.emplace_back()); })
               ? 1
               : 0;
}

bool CQelProtocolDataCtrl::ProtocolExists(const CQelProtocol& protocol)
{
    // A failed query counts as no match here; FindProtocol keeps that case apart as an empty
    // optional.
    return FindProtocol(protocol).value_or(false);
}

std::optional<bool> CQelProtocolDataCtrl::FindProtocol(const CQelProtocol& protocol)
{
    // The weights are matched only by their count through Bouts, and ID and Created are not
    // matched, so a row with other weight values or another Created still matches.
    return FindRow(database_,
                   "Select * FROM KorvelQVXProtocol WHERE Name = ? AND Creator = ? AND Information = ? AND Bouts = ? "
                   "AND RestTime = ? AND RestType = ? AND StartType = ? AND RPMForAutoStart = ? AND Inertia = ? AND "
                   "WorkTime = ? AND BrakeType = ?",
                   [&](SqliteStatement& statement) {
                       statement.BindText(protocol.GetName())
                           .BindText(protocol.GetCreator())
                           .BindText(protocol.GetInformation())
                           .BindInt(BoutCount(protocol))
                           .BindInt(protocol.GetRestTime())
                           .BindInt(protocol.GetRestType())
                           .BindInt(protocol.GetStartType())
                           .BindInt(protocol.GetRPMForAutoStart())
                           .BindInt(protocol.GetInertia() ? 1 : 0)
                           .BindInt(protocol.GetWorkTime())
                           .BindInt(protocol.GetBrakeType());
                   });
}

std::optional<RecordRow> CQelProtocolDataCtrl::Find(const CQelProtocol& protocol)
{
    // The second column counts the other protocols with the row's Created.
    return FindRecordRow(
        database_,
        "SELECT p.Created, (SELECT COUNT(*) FROM KorvelQVXProtocol o WHERE o.Created = p.Created AND o.ID <> p.ID), "
        "p.WorkTime, length(p.BrakeWeights), p.Name FROM KorvelQVXProtocol p WHERE p.ID = ?",
        protocol.GetID(), protocol.GetCreated(), std::nullopt, [&](const SqliteStatement& row) {
            // The default protocols, and copies of them from other files,
            // share one Created: a protocol is then known by what its tests
            // are matched to it by, its number of bouts and their length,
            // and by its name, as most defaults are of one bout of one
            // length.
            const bool shared = row.ColumnInt(1) > 0;
            // Example: when another row shares the Created, a stored 24-byte blob counts as 3
            // bouts and must meet a protocol with 3 weights, with equal WorkTime and Name as well;
            // a row whose Created is unique is of the same kind without these checks.
            const bool sameKind =
                !shared || (row.ColumnInt(2) == protocol.GetWorkTime() &&
                            static_cast<std::size_t>(row.ColumnInt(3)) / 8 == protocol.GetBrakeWeights().size() &&
                            row.ColumnText(4) == protocol.GetName());
            // The column comparison is wrapped in a lambda, so the full row is read only when the
            // judging asks for it; the owner is empty because a protocol has no person.
            return RowFacts{row.ColumnDouble(0),
                            [&] {
                                // Reads the stored row into a fresh protocol with ReadProtocol and
                                // compares it with this one over EditableColumns.
                                return RowHoldsColumns(database_, "SELECT * FROM KorvelQVXProtocol WHERE ID = ?",
                                                       EditableColumns(), protocol, CQelProtocol(), ReadProtocol);
                            },
                            sameKind, std::nullopt};
        });
}

std::optional<bool> CQelProtocolDataCtrl::IsStored(const CQelProtocol& protocol)
{
    // StillStored reduces Find's RecordRow to the yes/no answer, passing on an empty result.
    return StillStored(Find(protocol));
}

bool CQelProtocolDataCtrl::Edited(const CQelProtocol& protocol, const CQelProtocol& before)
{
    return AnyColumnDiffers(EditableColumns(), protocol, before);
}

bool CQelProtocolDataCtrl::UpdateEdited(const CQelProtocol& protocol, const CQelProtocol& before)
{
    // The row is addressed by before's ID, not by the edited protocol's.
    return UpdateEditedColumns(database_, kProtocolTable, EditableColumns(), protocol, before, before.GetID());
}

bool CQelProtocolDataCtrl::CreateTable()
{
    // The leading :: calls the free CreateTable helper rather than this member.
    return ::CreateTable(database_, kCreateProtocol);
}
