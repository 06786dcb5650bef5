#pragma once

namespace quorvel {

/// Names the running QApplication and gives it the program's icon. No
/// display name is set: the platform would append it to every caption.
void SetUpApplication();

}  // namespace quorvel
