#pragma once
// The newest-reading date the statistics engine takes its default period from.

// Stores the date of the newest reading of the current user (the one with the
// latest date-time) in PeriodState's newest-reading fields, or today's date
// (also kept in PeriodState::m_dtToday) when there is none.
void StoreNewestReadingDate();

// Loads the current user's profile and readings and computes the statistics of
// the default period that ends on the newest reading's day.
void LoadCurrentUserData();
