// Ends the task running now and goes on in a new one, so that two long
// pieces of work are two tasks and the page may paint and take input
// between them. A message goes out at once, where a timer may be held back
// in a window that is not shown.

export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof MessageChannel === 'undefined') {
      setTimeout(resolve, 0);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
