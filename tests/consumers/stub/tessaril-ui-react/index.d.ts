// Types of the headless components as far as the copied wrappers use them. The real package
// is not on npm; this stub lets the consumer tests type-check the wrappers against React's
// own types.
import type * as React from "react";

export interface ButtonProps extends React.ButtonHTMLAttributes<HTMLButtonElement> {
  asChild?: boolean;
}
export declare function Button(props: ButtonProps): React.JSX.Element;

export interface SwitchProps
  extends Omit<React.ButtonHTMLAttributes<HTMLButtonElement>, "onChange" | "value"> {
  checked?: boolean;
  defaultChecked?: boolean;
  onCheckedChange?: (checked: boolean) => void;
}
export declare const Switch: {
  Root(props: SwitchProps): React.JSX.Element;
  Thumb(props: { className?: string }): React.JSX.Element;
};
