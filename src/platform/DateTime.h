#pragma once

// Dates and times are day counts: whole days since 30 December 1899, local
// time, with the time of day as the fraction. Stored files hold them as REAL.

// The current local date and time as a day count.
double Now();
