// The IK relay of the opposite holder.
#include "rope/ik_parser_ters.h"

namespace skipline {

void IKParserTers::OnIkPass() {
  if (ropeHolderPlayerTers) ropeHolderPlayerTers->OnIK(0);
}

}  // namespace skipline
