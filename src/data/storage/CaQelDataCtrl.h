#pragma once

#include "CaQelDatabase.h"

// Reads and writes the records of one table through fixed statements on a
// connection it does not own. A controller keeps nothing between calls.
template <typename T>
class CaQelDataCtrl {
public:
    explicit CaQelDataCtrl(CaQelDatabase& database) : database_(database) {}
    CaQelDataCtrl(const CaQelDataCtrl&) = delete;
    CaQelDataCtrl& operator=(const CaQelDataCtrl&) = delete;

    virtual bool Insert(T& record) = 0;
    virtual bool Delete(T& record) = 0;
    virtual bool Update(T& record) = 0;

protected:
    // Controllers are owned and deleted as their own class.
    ~CaQelDataCtrl() = default;

    CaQelDatabase& database_;
};
