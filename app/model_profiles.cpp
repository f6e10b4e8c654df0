#include "app/model_profiles.h"

namespace model_profiles {

namespace {

using Profile = Main_window::Model_profile;

//                          KM_type  network audio  clears     drag off   catches    logs       sent  UDP "**M"
//                                                  terminal   after      bad cell   coordinate ids   notice
//                                                  on serial  re-read    number     lookup     up to first
const Profile nelo_profile{"nelo",   false,  false, false,     true,      false,     true,      17,   false};
const Profile vasq_profile{"vasq",   true,   false, false,     false,     true,      false,     17,   false};
// The Quor applies its audio check-box state from a file but does not send it.
const Profile quor_profile{"quor",   true,   true,  true,      false,     false,     false,     16,   true};

} // namespace

const Profile &nelo()
{
    return nelo_profile;
}

const Profile &vasq()
{
    return vasq_profile;
}

const Profile &quor()
{
    return quor_profile;
}

} // namespace model_profiles
