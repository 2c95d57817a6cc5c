#pragma once
// A fresh set of the language records of the ten sections, holding the built-in
// English texts: their walk gives the sections and keys the program reads.

#include <vector>

#include "core/language_tables.h"

namespace qvtest {

struct BuiltInTexts {
    CLangTotalSet total;
    CLangSummarySet summary;
    CLangByDateSet byDate;
    CLangByTimeSet byTime;
    CLangByMealtimeSet byMealtime;
    CLangQuestionSet question;
    CLangTotalPrint totalPrint;
    CLangManualInput manualInput;
    CLangManager manager;
    CLangSystemEtc systemEtc;

    std::vector<LangSectionRef> sections() {
        return {LangSection(total),      LangSection(summary),     LangSection(byDate),
                LangSection(byTime),     LangSection(byMealtime),  LangSection(question),
                LangSection(totalPrint), LangSection(manualInput), LangSection(manager),
                LangSection(systemEtc)};
    }
};

} // namespace qvtest
