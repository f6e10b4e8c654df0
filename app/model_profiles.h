#pragma once

#include "app/main_window.h"

// How the three models differ, in one table.
namespace model_profiles {

const Main_window::Model_profile &nelo();
const Main_window::Model_profile &vasq();
const Main_window::Model_profile &quor();

} // namespace model_profiles
