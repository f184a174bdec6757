// The capture panel's root. The capsule and its trays mount here.
export function CaptureRoot() {
  return <div className="capture-root" />;
}
