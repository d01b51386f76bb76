// The IK relay of the first holder.
#include "rope/ik_parser.h"

namespace skipline {

void IKParser::OnIkPass() {
  if (ropeHolderPlayer) ropeHolderPlayer->OnIK(0);
}

}  // namespace skipline
