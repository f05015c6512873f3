// The pages' headings and the sidebar's step list.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow_test_support.h"

namespace tamrik {
namespace {

// Checks two lookups the wizard draws from: the heading of a page and the state of each sidebar
// step while that page is open. Both tests walk a table of all six pages and tag failures through
// page_name. The sidebar has only five steps, so the two result pages, Finished and Failed, share
// the last one.
TEST(WizardFlowTest, PagesAreNamedByTheirHeadingsAndTheLastTwoAreResults) {
    const std::pair<WizardPage, std::string_view> table[] = {
        {WizardPage::Welcome, "Добро пожаловать"},     {WizardPage::License, "Лицензионное соглашение"},
        {WizardPage::Options, "Параметры установки"},  {WizardPage::Installing, "Устанавливаю…"},
        {WizardPage::Finished, "Установка завершена!"}, {WizardPage::Failed, "Установка не удалась"},
    };
    for (const auto& [page, heading] : table) {
        SCOPED_TRACE(page_name(page));
        EXPECT_EQ(page_heading(page), heading);
        EXPECT_EQ(is_result_page(page), page == WizardPage::Finished || page == WizardPage::Failed);
    }
}

// --- Step list --------------------------------------------------------------

TEST(WizardStepsTest, StepStatesForEachPage) {
    using S = StepState;
    struct Row {
        WizardPage page;
        StepState states[5];
    };
    // Steps before the open page are Done and those after it Future: for Options, steps 0 and 1
    // are Done, 2 is Current, 3 and 4 are Future. Failed repeats the row of Finished, so a failed
    // run still shows Installing as Done.
    const Row table[] = {
        {WizardPage::Welcome, {S::Current, S::Future, S::Future, S::Future, S::Future}},
        {WizardPage::License, {S::Done, S::Current, S::Future, S::Future, S::Future}},
        {WizardPage::Options, {S::Done, S::Done, S::Current, S::Future, S::Future}},
        {WizardPage::Installing, {S::Done, S::Done, S::Done, S::Current, S::Future}},
        {WizardPage::Finished, {S::Done, S::Done, S::Done, S::Done, S::Current}},
        {WizardPage::Failed, {S::Done, S::Done, S::Done, S::Done, S::Current}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(page_name(row.page));
        for (int step = 0; step < 5; ++step) EXPECT_EQ(step_state(row.page, step), row.states[step]) << step;
    }
    EXPECT_EQ(STEP_LABELS[0], "Добро пожаловать");
    EXPECT_EQ(STEP_LABELS[4], "Готово");
}

}  // namespace
}  // namespace tamrik
