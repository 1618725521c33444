#pragma once

#include <cstdint>
#include <string>

// Names another product's table that holds tests of this database's persons.
class CQelTestref {
public:
    std::int32_t GetID() const { return id_; }
    bool SetID(std::int32_t id) { id_ = id; return true; }
    // Name of the product.
    const std::string& GetSoftware() const { return software_; }
    bool SetSoftware(const std::string& text) { software_ = text; return true; }
    // Name of that product's test table.
    const std::string& GetTableName() const { return tableName_; }
    bool SetTableName(const std::string& text) { tableName_ = text; return true; }
    double GetCreated() const { return created_; }
    bool SetCreated(double created) { created_ = created; return true; }

private:
    std::int32_t id_ = 0;
    std::string software_;
    std::string tableName_;
    double created_ = 0.0;
};
