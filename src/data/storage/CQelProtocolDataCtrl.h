#pragma once

#include <optional>
#include <list>
#include <vector>

#include "CQelProtocol.h"
#include "CaQelDataCtrl.h"
#include "RecordRow.h"

// The KorvelQVXProtocol table. The brake weights are stored as a blob of
// little-endian doubles, and their number in the Bouts column.
class CQelProtocolDataCtrl final : public CaQelDataCtrl<CQelProtocol> {
public:
    // Creates the table when missing.
    explicit CQelProtocolDataCtrl(CaQelDatabase& database);

    // Gives the protocol the next free ID, and the current time as Created
    // when it has none.
    bool Insert(CQelProtocol& protocol) override;
    bool Update(CQelProtocol& protocol) override;
    bool Delete(CQelProtocol& protocol) override;
    // Replaces the list by the stored protocols, by name; each has as many
    // bouts as its blob holds weights, whatever the Bouts column says.
    // 1, or 0 on failure.
    int LoadAll(std::list<CQelProtocol>& protocols);
    // Whether a row equal in everything but ID, Created and the values of
    // the brake weights exists.
    bool ProtocolExists(const CQelProtocol& protocol);
    // Nothing when the query failed.
    std::optional<bool> FindProtocol(const CQelProtocol& protocol);
    // What the file holds under the ID of the protocol as this copy read it
    // (JudgeRow); nothing when that could not be read.
    std::optional<RecordRow> Find(const CQelProtocol& protocol);
    // Whether that is still the protocol, by Find.
    std::optional<bool> IsStored(const CQelProtocol& protocol);
    // Whether an edit changed any column that UpdateEdited writes.
    static bool Edited(const CQelProtocol& protocol, const CQelProtocol& before);
    // Writes, into the row of before's ID, only the values in which the
    // protocol differs from before, the protocol as it was before the edit
    // (the weights with their number); nothing when none differs. Never
    // Created.
    bool UpdateEdited(const CQelProtocol& protocol, const CQelProtocol& before);
    bool CreateTable();
};

// One IEEE-754 double per weight, 8 little-endian bytes each, no header.
std::vector<unsigned char> EncodeBrakeWeights(const std::vector<double>& weights);
// Takes 8 bytes at a time; a shorter tail is ignored.
std::vector<double> DecodeBrakeWeights(const std::vector<unsigned char>& blob);
