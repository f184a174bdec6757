// Whether the X server can hand a GL driver the GPU, asked before GTK opens
// the display: a server without it (a virtual or remote one) only ever gets
// a software renderer, so the renderer need not be asked.
#pragma once

namespace tolvik::shell {

enum class DirectRendering { offered, not_offered, unknown };

// From the X server named by DISPLAY: offered when it has an extension
// through which a GL driver renders on the GPU (DRI3, DRI2, or the one of
// NVIDIA's own driver), unknown when the server cannot be reached.
DirectRendering x_server_direct_rendering();

}  // namespace tolvik::shell
