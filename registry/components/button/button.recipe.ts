/*
 * Generated from the button's contract (contract.json). Do not edit by hand: change the
 * contract and generate again.
 *
 * Maps the button's variant props to the contract's modifier classes. The styling itself
 * lives in the copied stylesheet.
 */
import { cva, type VariantProps } from "class-variance-authority";

export const button = cva("tessaril-button", {
  variants: {
    variant: {
      primary: "tessaril-button--primary",
      secondary: "tessaril-button--secondary",
      danger: "tessaril-button--danger",
      link: "tessaril-button--link",
    },
    size: {
      xs: "tessaril-button--xs",
      sm: "tessaril-button--sm",
      md: "tessaril-button--md",
      lg: "tessaril-button--lg",
      xl: "tessaril-button--xl",
    },
  },
  defaultVariants: {
    variant: "primary",
    size: "md",
  },
});

export type ButtonVariants = VariantProps<typeof button>;
