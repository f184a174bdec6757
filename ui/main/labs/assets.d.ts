// Image files the bundler turns into their served address.
declare module '*.png' {
  const url: string;
  export default url;
}
