/*
 * Builds a gateway's CRN from its account ID and gateway ID.
 */
#include "simulator/model.hpp"

namespace vg::tools::simulator {

std::string GatewayCrn(const Gateway& gw) {
  return "crn:v1:lumora:public:velora-gateway::a/" + gw.account_id + "::gateway:" + gw.id;
}

}  // namespace vg::tools::simulator
