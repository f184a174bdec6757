// Where a composer's send can go before it reaches the capsule session.
// Each route is owned by the layer that provides it (staged agent-lab
// scenarios, receipts waiting for a correction, the conversation); a route
// answers whether it took the send.

import type { CaptureAttachment } from '../shared/captureSession/types';

export interface CaptureQuestion {
  text: string;
  attachments: CaptureAttachment[];
  quotes: string[];
}

export interface CaptureSendRoutes {
  /** Plays a staged scenario that has no receipts yet; false when none is staged. */
  playStagedScenario?: () => boolean;
  /** Sends the draft as a correction of the receipt waiting for confirmation; false when none waits. */
  correctReceipt?: (text: string) => boolean;
  /** Asks the conversation; true when it takes the question. */
  askConversation?: (question: CaptureQuestion) => boolean;
}
