/*
 * Runs SQL whose failure should stop the run, and turns the engine's error into an exception.
 */
#include "RunSql.h"

#include <sqlite3.h>

#include <stdexcept>

void RunSql(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return;
    const std::string text = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + text);
}
