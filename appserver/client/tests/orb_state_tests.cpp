// The deliverable's one ORB object: made by the first connection that succeeds in making
// it, then shared by every client. Its own program, so that no other test made it first.
#include <kxoclclient/ocelin_clients.h>

#include <string>

#include "../client_impl.h"
#include "orb_script.h"

namespace {

class OrbState : public OrbScript {};

TEST_F(OrbState, AFailedMakingIsTriedAgainAndThenEveryClientSharesTheOrb) {
  ASSERT_EQ(OclClientOrb().made, 0);
  Script("new_OclORB=status=21\n");
  OcelinManagementClient failing(L"appserver", 9000, L"admin", L"secret");
  EXPECT_EQ(failing.Connect(), 0);
  ASSERT_NE(failing.GetErrorText(), nullptr);
  EXPECT_STREQ(failing.GetErrorText(), L"SystemException: CORBA::NO_RESOURCES");
  EXPECT_EQ(OclClientOrb().made, 0);
  EXPECT_TRUE(Requests().empty());

  Script("");
  OcelinManagementClient management(L"appserver", 9000, L"admin", L"secret");
  OcelinRepositoryClient repository(L"other", 9001, L"admin", L"secret");
  EXPECT_EQ(management.Connect(), 1);
  EXPECT_EQ(repository.Connect(), 1);
  EXPECT_EQ(management.GetServerKind(), 1);
  EXPECT_EQ(OclClientOrb().made, 1);
  // One ORB for the three connections, made with the host of the first.
  EXPECT_EQ(Traced("new_OclORB").size(), 1u);
  EXPECT_EQ(Traced("OclORB_string_to_object"),
            (std::vector<std::string>{"iiop://appserver:9000", "iiop://other:9001", "iiop://appserver:9000"}));
}

}  // namespace
